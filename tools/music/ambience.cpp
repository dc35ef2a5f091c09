// The ambient tracks, made from our own signal code and encoded as stereo OGG Vorbis: the
// sea heard from under water, and the sea surface in calm and in stormy weather (these two
// loop without a seam).
//
// usage: gen_ambience <underwater|seasurface|storm> <out.ogg>
#include "common/noise.h"
#include "common/tool_main.h"
#include "music/vorbis.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

struct stereo
{
	samples left, right;
	explicit stereo(std::size_t n) : left(n, 0.0f), right(n, 0.0f) {}

	/// Adds a mono sound at `at` seconds, placed by pan (-1 left .. 1 right).
	void add(const samples& s, double at, float gain, double pan)
	{
		const double a = (pan + 1.0) * 0.25 * std::numbers::pi;
		mix_into(left, s, frames(at), float(gain * std::cos(a)));
		mix_into(right, s, frames(at), float(gain * std::sin(a)));
	}
	/// Adds a different noise bed to each side.
	void add_bed(const samples& l, const samples& r, float gain)
	{
		mix_into(left, l, 0, gain);
		mix_into(right, r, 0, gain);
	}
	std::vector<samples> channels(std::size_t n)
	{
		left.resize(n);
		right.resize(n);
		return {left, right};
	}
};

/// Noise through the filters, then slowly swelling and ebbing: `depth` of the level rises
/// and falls with the slow waves of `period` seconds.
samples swelling_noise(rng& r, std::size_t n, std::initializer_list<biquad> shape, double period, double depth)
{
	samples s = white_noise(r, n);
	for (biquad f : shape)
		f.apply(s);
	const double phase = r.uniform() * two_pi;
	for (std::size_t i = 0; i < n; ++i) {
		const double t = seconds_at(i);
		const double slow = 0.5 + 0.3 * std::sin(two_pi * t / period + phase)
				    + 0.2 * std::sin(two_pi * t / (period * 2.7) + 2.0 * phase);
		s[i] *= float(1.0 - depth + depth * slow);
	}
	return s;
}

/// One wave: the rush of water rising and falling back, bright at its crest.
samples wave(rng& r, double rise, double fall, double centre_hz)
{
	// Each part lasts until it has fallen by about 40 dB.
	samples body = burst(r, rise + 4.6 * fall, rise, fall, {biquad::bandpass(centre_hz, 0.6), biquad::lowpass(3000.0)});
	const samples crest = burst(r, rise * 1.1 + 1.9 * fall, rise * 1.1, fall * 0.4, {biquad::bandpass(centre_hz * 4.0, 0.8)});
	mix_into(body, crest, 0, 0.45f);
	return body;
}

/// Water slapping the hull: a dull knock and a short hiss.
samples slap(rng& r)
{
	samples s = thump(180.0, 90.0, 0.3, 0.003, 0.05);
	mix_into(s, burst(r, 0.8, 0.01, 0.12, {biquad::bandpass(1800.0, 0.9)}), 0, 0.8f);
	return s;
}

/// A long groan of steel or a distant creak: a low buzzing tone that wavers in pitch.
samples creak(rng& r, double length, double f0)
{
	samples s(frames(length));
	const double wobble = r.range(2.0, 6.0);
	double phase = 0.0;
	for (std::size_t i = 0; i < s.size(); ++i) {
		const double t = seconds_at(i);
		const double f = f0 * (1.0 + 0.06 * std::sin(two_pi * wobble * t) + 0.1 * t / length);
		phase += two_pi * f / sample_rate;
		// A rasping wave: the sum of the first harmonics with falling weights.
		double v = 0.0;
		for (int h = 1; h <= 6; ++h)
			v += std::sin(h * phase) / h;
		const double env = std::sin(std::numbers::pi * t / length);
		s[i] = float(v * env * env);
	}
	biquad::lowpass(900.0).apply(s);
	return s;
}

std::vector<samples> underwater()
{
	constexpr double length = 90.0;
	const std::size_t n = frames(length);
	rng r(401);
	stereo out(n);
	// The deep rumble of the sea and a faint hiss far above it.
	{
		const samples l = swelling_noise(r, n, {biquad::lowpass(90.0), biquad::lowpass(90.0)}, 11.0, 0.6);
		const samples rr = swelling_noise(r, n, {biquad::lowpass(90.0), biquad::lowpass(90.0)}, 13.0, 0.6);
		out.add_bed(l, rr, 9.0f);
		const samples hl = swelling_noise(r, n, {biquad::bandpass(1400.0, 0.5)}, 7.0, 0.5);
		const samples hr = swelling_noise(r, n, {biquad::bandpass(1400.0, 0.5)}, 8.0, 0.5);
		out.add_bed(hl, hr, 0.05f);
	}
	// A ship far away: the swish of its screw, coming and going.
	{
		samples screw = white_noise(r, n);
		biquad::bandpass(600.0, 1.2).apply(screw);
		for (std::size_t i = 0; i < n; ++i) {
			const double t = seconds_at(i);
			const double beat = std::pow(0.5 + 0.5 * std::sin(two_pi * 2.6 * t), 4.0);
			const double presence = std::pow(std::sin(std::numbers::pi * std::min(1.0, std::max(0.0, (t - 20.0) / 50.0))), 2.0);
			screw[i] *= float(beat * presence);
		}
		out.add(screw, 0.0, 0.35f, -0.3);
	}
	// Bubbles and the groans of the water and of steel.
	for (double t = 2.0; t < length - 4.0;) {
		const double pan = r.range(-0.8, 0.8);
		const double len = r.range(1.0, 2.5);
		const double rate = r.range(8.0, 25.0);
		out.add(bubbles(r, len, rate), t, 0.25f, pan);
		t += r.range(3.0, 9.0);
	}
	for (double t = 6.0; t < length - 6.0;) {
		const double f = r.range(55.0, 140.0);
		const double len = r.range(1.5, 3.5);
		const double pan = r.range(-0.9, 0.9);
		out.add(creak(r, len, f), t, 0.12f, pan);
		t += r.range(8.0, 16.0);
	}
	auto ch = out.channels(n);
	// Fade in and out a little, so the track neither starts nor stops abruptly.
	for (samples& c : ch)
		for (std::size_t i = 0; i < frames(2.0); ++i) {
			const float g = float(i) / float(frames(2.0));
			c[i] *= g;
			c[n - 1 - i] *= g;
		}
	return ch;
}

/// The sea surface, `storm` from 0 (calm) to 1 (a gale), as a seamless loop.
std::vector<samples> sea_surface(double storm, uint64_t seed)
{
	constexpr double length = 80.0;
	constexpr double overlap = 5.0;
	const std::size_t n = frames(length + overlap);
	rng r(seed);
	stereo out(n);
	// The constant wash of the water, and the wind.
	{
		const samples l = swelling_noise(r, n, {biquad::lowpass(350.0 + 300.0 * storm)}, 9.0, 0.5);
		const samples rr = swelling_noise(r, n, {biquad::lowpass(350.0 + 300.0 * storm)}, 10.0, 0.5);
		out.add_bed(l, rr, float(0.8 + 1.5 * storm));
	}
	for (int side = 0; side < 2; ++side) {
		// Wind: a whistling band that wanders in pitch with the gusts.
		samples wind = white_noise(r, n);
		biquad howl = biquad::bandpass(500.0, 2.0 + 4.0 * storm);
		const double p1 = r.uniform() * two_pi, p2 = r.uniform() * two_pi;
		for (std::size_t i = 0; i < n; ++i) {
			const double t = seconds_at(i);
			const double gust = 0.5 + 0.3 * std::sin(two_pi * t / 7.3 + p1) + 0.2 * std::sin(two_pi * t / 2.9 + p2);
			if (i % 64 == 0)
				howl.retune(biquad::bandpass(380.0 + 420.0 * gust * (0.4 + storm), 2.0 + 4.0 * storm));
			wind[i] = howl(wind[i]) * float(gust * gust);
		}
		mix_into(side == 0 ? out.left : out.right, wind, 0, float(0.15 + 1.2 * storm));
	}
	if (storm > 0.0) {
		// Rain driving on the water.
		const samples l = swelling_noise(r, n, {biquad::highpass(2500.0), biquad::lowpass(9000.0)}, 5.0, 0.3);
		const samples rr = swelling_noise(r, n, {biquad::highpass(2500.0), biquad::lowpass(9000.0)}, 6.0, 0.3);
		out.add_bed(l, rr, float(0.25 * storm));
	}
	// The waves, coming one after another from either side.
	for (double t = r.range(0.0, 2.0); t < length + overlap - 3.0;) {
		const double rise = r.range(1.0, 2.2) * (1.0 + 0.4 * storm);
		const double fall = r.range(0.8, 1.6) * (1.0 + 0.6 * storm);
		const double centre = r.range(380.0, 800.0) * (1.0 - 0.35 * storm);
		const double pan = r.range(-0.9, 0.9);
		const double gain = r.range(0.5, 1.0) * (1.0 + 0.8 * storm);
		out.add(wave(r, rise, fall, centre), t, float(gain), pan);
		t += r.range(2.5, 6.0) * (1.0 - 0.45 * storm);
	}
	for (double t = r.range(1.0, 4.0); t < length + overlap - 1.0;) {
		const double pan = r.range(-0.6, 0.6);
		out.add(slap(r), t, float(0.35 + 0.4 * storm), pan);
		t += r.range(4.0, 11.0) * (1.0 - 0.6 * storm);
	}
	auto ch = out.channels(n);
	for (samples& c : ch)
		make_loopable(c, frames(overlap));
	return ch;
}

} // namespace

int main(int argc, char** argv)
{
	return tool_main("gen_ambience", argc, argv, 2, "<underwater|seasurface|storm> <out.ogg>",
			 [](const std::vector<std::string>& args) {
		std::vector<samples> ch;
		float peak = 0.6f;
		if (args[0] == "underwater")
			ch = underwater();
		else if (args[0] == "seasurface")
			ch = sea_surface(0.0, 601);
		else if (args[0] == "storm") {
			ch = sea_surface(1.0, 701);
			peak = 0.8f;
		} else
			throw tool_error("unknown ambience \"" + args[0] + "\"");
		normalise(ch, peak);
		write_ogg(args[1], ch, 0.25f);
	});
}
