/*
 * Holds the single definitions that the header's extern declarations refer to.
 */
#include "GlobalState.h"

bool _gFistTime = true;
int _minute = 0;
int _second = 0;
