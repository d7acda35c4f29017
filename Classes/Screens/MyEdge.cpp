/*
 * Sorts an edge's ends by height: (1, 2) and (3, 8) give upper (3, 8).
 */
#include "MyEdge.h"

MyEdge::MyEdge(Point first, Point second) {
    if (second.second > first.second) std::swap(first, second);
    upper = first;
    lower = second;
}
