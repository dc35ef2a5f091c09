// Writes OGG Vorbis files with libvorbis. The stream's serial number is fixed, so the same
// samples always give the same bytes.
#pragma once

#include "sounds/audio.h"

#include <string>
#include <vector>

/// Encodes the channels (one buffer each, equal lengths, 44.1 kHz) at a Vorbis quality of
/// -0.1 to 1.0 (0.3 is about 112 kbit/s for stereo).
void write_ogg(const std::string& path, const std::vector<samples>& channels, float quality);
