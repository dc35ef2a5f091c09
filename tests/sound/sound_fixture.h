// Helpers of the sound tests: small WAV files made on the spot, a data directory holding a
// sound table and tracks, and a player started on it.
#pragma once

#include "sound/music.h"
#include "support/scratch_folder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// A 16-bit PCM WAV file of a sine tone at 22050 Hz: `seconds` long, `channels` channels.
std::string wav_tone(double seconds, unsigned channels = 1, double freq_hz = 440.0, double amplitude = 0.3);

/// A data directory in a scratch folder, made the game's data directory for the test.
class sound_data
{
public:
	sound_data();
	/// Writes `content` as "sounds/" + name.
	void put(const std::string& name, const std::string& content) const;
	/// Writes the sound table "sounds/sound-categories.data".
	void table(const std::string& xml) const { put("sound-categories.data", xml); }
	/// A table with one effect "tone" (an 8 s tone, long enough to keep its channel busy)
	/// and the machine "engine" with three levels of 0.5, 1.0 and 1.5 s, so that a level can
	/// be told by its length.
	void standard_table() const;

private:
	scratch_folder folder;
};

/// Polls `done` every 20 ms for up to `timeout_ms`; true as soon as it holds.
bool eventually(const std::function<bool()>& done, unsigned timeout_ms = 5000);
