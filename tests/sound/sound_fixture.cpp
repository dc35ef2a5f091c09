/*
 * Makes the sound tests' material on the spot. wav_tone builds a complete 16-bit PCM WAV file in a
 * string. sound_data writes such files and a sound table under sounds/ in a scratch folder, which
 * it sets as the data directory. eventually polls a condition for tests that must wait for it to
 * come true.
 */
#include "sound/sound_fixture.h"

#include "foundation/datadirs.h"
#include "foundation/thread.h"

#include <SDL.h>

#include <cmath>
#include <numbers>

namespace {

// One rate feeds both the header fields and the sine's time base, so the two cannot disagree.
constexpr unsigned fixture_rate_hz = 22050;

// Bytes go out least significant first, as WAV requires: 0x12345678 becomes 78 56 34 12.
void put_u32(std::string& s, uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		s += char((v >> (8 * i)) & 0xff);
}

void put_u16(std::string& s, uint16_t v)
{
	s += char(v & 0xff);
	s += char(v >> 8);
}

} // namespace

std::string wav_tone(double seconds, unsigned channels, double freq_hz, double amplitude)
{
	// The length is truncated to whole frames. For example, 0.5 s gives 11025 frames, which is
	// 22050 data bytes in mono.
	const uint32_t frames = uint32_t(seconds * fixture_rate_hz);
	const uint32_t data_bytes = frames * channels * 2;
	std::string s = "RIFF";
	// The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the fmt chunk,
	// 8 for the data header, then the samples.
	put_u32(s, 36 + data_bytes);
	s += "WAVEfmt ";
	put_u32(s, 16);
	put_u16(s, 1);   // PCM
	put_u16(s, uint16_t(channels));
	put_u32(s, fixture_rate_hz);
	put_u32(s, fixture_rate_hz * channels * 2);
	put_u16(s, uint16_t(channels * 2));
	put_u16(s, 16);
	s += "data";
	put_u32(s, data_bytes);
	for (uint32_t i = 0; i < frames; ++i) {
		// Every channel gets the same sample, and amplitude 0.3 peaks at lround(0.3 × 32767) =
		// 9830.
		const double v = amplitude * std::sin(2.0 * std::numbers::pi * freq_hz * i / fixture_rate_hz);
		for (unsigned c = 0; c < channels; ++c)
			put_u16(s, uint16_t(int16_t(std::lround(v * 32767.0))));
	}
	return s;
}

sound_data::sound_data()
{
	put("placeholder", "");
	set_data_dir(folder.dir());
}

void sound_data::put(const std::string& name, const std::string& content) const
{
	folder.write("sounds/" + name, content);
}

void sound_data::standard_table() const
{
	put("tone.wav", wav_tone(8.0));
	put("engine1.wav", wav_tone(0.5, 1, 100.0));
	put("engine2.wav", wav_tone(1.0, 1, 150.0));
	put("engine3.wav", wav_tone(1.5, 1, 200.0));
	table("<sounds><machines><engine>"
	      "<throttle file=\"engine1.wav\"/><throttle file=\"engine2.wav\"/><throttle file=\"engine3.wav\"/>"
	      "</engine></machines><effects><tone file=\"tone.wav\"/></effects></sounds>");
}

bool eventually(const std::function<bool()>& done, unsigned timeout_ms)
{
	// With 20 ms steps, the default 5000 ms allows 250 polls.
	for (unsigned t = 0; t < timeout_ms; t += 20) {
		if (done())
			return true;
		thread::sleep(20);
	}
	// A last check runs after the time is up, so a condition that comes true during the final
	// sleep still counts. A timeout of 0 checks exactly once.
	return done();
}
