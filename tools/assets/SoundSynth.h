// Synthesises the game's sound effects and music and writes them as Ogg
// Vorbis (mono, 22050 Hz). Everything is computed from fixed recipes and
// fixed seeds, so every build writes the same sounds.
#pragma once

#include <string>
#include <vector>

#include "Catalogue.h"

namespace assets {

constexpr int kSampleRate = 22050;

// Mono samples in [-1, 1] for a catalogue sound ("synth") or music ("tune").
std::vector<float> synthesiseEffect(const Item& item);
std::vector<float> synthesiseMusic(const Item& item);

// Encodes with libvorbisenc at the given VBR quality (-0.1 to 1).
bool writeOgg(const std::string& path, const std::vector<float>& samples, float quality);

}  // namespace assets
