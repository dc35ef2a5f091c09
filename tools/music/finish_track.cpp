// Turns a rendered song into the game's music file: cuts the silence after the last
// sound, sets its loudness, optionally gives it the sound of a shellac record played on a
// gramophone (narrow band, mono, hiss and crackle), and encodes it as OGG Vorbis.
//
// usage: finish_track <in.wav> <out.ogg> <peak 0..1> [gramophone]
#include "common/noise.h"
#include "common/tool_main.h"
#include "music/vorbis.h"

#include <cmath>

namespace {

// Below this level (about -66 dBFS) the end of a rendering counts as silence.
constexpr float silence_level = 0.0005f;
// The music files are stereo at the mixer's rate.
constexpr unsigned track_channels = 2;

void cut_trailing_silence(std::vector<samples>& channels)
{
	std::size_t end = 0;
	for (const samples& c : channels)
		for (std::size_t i = c.size(); i > end; --i)
			if (std::fabs(c[i - 1]) > silence_level) {
				end = i;
				break;
			}
	// A short fade so the cut never clicks.
	end = std::min(end + frames(0.2), channels[0].size());
	for (samples& c : channels) {
		c.resize(end);
		const std::size_t fade = std::min(end, frames(0.2));
		for (std::size_t i = 0; i < fade; ++i)
			c[end - 1 - i] *= float(i) / float(fade);
	}
}

void gramophone(std::vector<samples>& channels)
{
	// Records of the time were mono and had little below 100 Hz or above 5 kHz.
	samples mono(channels[0].size());
	for (std::size_t i = 0; i < mono.size(); ++i)
		mono[i] = 0.5f * (channels[0][i] + channels[1][i]);
	biquad::highpass(110.0).apply(mono);
	biquad::lowpass(5200.0).apply(mono);
	biquad::lowpass(6500.0).apply(mono);
	rng r(1939);
	float peak = 0.0f;
	for (float v : mono)
		peak = std::max(peak, std::fabs(v));
	// Surface hiss and the crackle of dust in the groove.
	samples hiss = white_noise(r, mono.size());
	biquad::bandpass(3000.0, 0.8).apply(hiss);
	samples crackle(mono.size(), 0.0f);
	for (std::size_t i = 0; i < crackle.size(); i += 1 + std::size_t(r.uniform() * 5000.0))
		crackle[i] = float(r.range(-1.0, 1.0) * (r.uniform() < 0.1 ? 1.0 : 0.3));
	biquad::highpass(1500.0).apply(crackle);
	for (std::size_t i = 0; i < mono.size(); ++i)
		mono[i] += peak * (0.012f * hiss[i] + 0.05f * crackle[i]);
	channels = {mono, mono};
}

} // namespace

int main(int argc, char** argv)
{
	return tool_main("finish_track", argc, argv, 3, "<in.wav> <out.ogg> <peak> [gramophone]",
			 [](const std::vector<std::string>& args) {
		unsigned rate = 0;
		std::vector<samples> channels = read_wav(args[0], rate);
		if (rate != sample_rate || channels.size() != track_channels)
			throw tool_error(args[0] + ": expected 44.1 kHz stereo");
		cut_trailing_silence(channels);
		if (args.size() > 3 && args[3] == "gramophone")
			gramophone(channels);
		normalise(channels, std::stof(args[2]));
		write_ogg(args[1], channels, 0.3f);
	});
}
