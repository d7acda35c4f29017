// Writes the two skeletal animations in our JSON format (see SKELETAL.md):
// the door switch ("switch" rig) and the main menu's leaves ("leaves" rig).
#pragma once

#include <string>

#include "Catalogue.h"

namespace assets {

bool writeSkeleton(const Item& item, const std::string& root);

}  // namespace assets
