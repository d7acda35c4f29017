// Writes particle systems in the common property-list particle format:
// emitter type (0 gravity, 1 radial), duration, counts, angles, speeds, life,
// start and finish colours and sizes, gravity, and the particle texture both
// as a file beside the plist ("textureFileName") and embedded as gzip +
// base64 PNG ("textureImageData"), so loaders of either kind find it.
#pragma once

#include <string>

#include "Catalogue.h"

namespace assets {

bool writeParticle(const Item& item, const std::string& root);

}  // namespace assets
