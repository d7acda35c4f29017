// Bakes a bitmap font in the text BMFont format: one PNG page of outlined
// glyphs (printable ASCII) and the .fnt description beside it.
#pragma once

#include <string>

#include "Catalogue.h"

namespace assets {

// item: a catalogue font entry ("pixels", "fill", "outline"); root: the
// pack's folder. Answers false when a file cannot be written.
bool bakeFont(const Item& item, const std::string& root);

}  // namespace assets
