// The game's sound effects, made from filtered noise, tones, envelopes and resonances:
// gunfire, shell hits and splashes, depth charges, the torpedo tube, the sonar ping and the
// diesel's running loops at four speeds. Writes mono 16-bit WAV files into one folder.
//
// usage: gen_effects <folder>
#include "common/noise.h"
#include "common/tool_main.h"
#include "sounds/audio.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

/// A struck resonance: a decaying sine at f Hz.
samples ring(double f, double length, double decay)
{
	samples s(frames(length));
	for (std::size_t i = 0; i < s.size(); ++i) {
		const double t = seconds_at(i);
		s[i] = float(std::sin(two_pi * f * t) * attack_decay(t, 0.002, decay));
	}
	return s;
}

/// Delayed, darker copies of the sound: the answer of the sea and the hulls around.
void add_echoes(samples& s, std::initializer_list<std::pair<double, float>> taps, double lowpass_hz)
{
	const samples dry = s;
	for (const auto& [delay, gain] : taps) {
		samples wet = dry;
		biquad::lowpass(lowpass_hz).apply(wet);
		mix_into(s, wet, frames(delay), gain);
	}
}

/// Water drops and spray falling back: short bright grains, thinning out over `length`.
samples droplets(rng& r, double length, double per_second)
{
	samples s(frames(length));
	const int count = int(per_second * length);
	for (int k = 0; k < count; ++k) {
		// More drops early, fewer late.
		const double t = length * std::pow(r.uniform(), 1.8);
		const double f = r.range(900.0, 4500.0);
		const samples grain = burst(r, 0.03, 0.001, r.range(0.004, 0.012), {biquad::bandpass(f, 4.0)});
		const float level = float(std::exp(-2.5 * t / length) * r.range(0.3, 1.0));
		mix_into(s, grain, frames(t), level);
	}
	s.resize(frames(length));
	return s;
}

samples ping()
{
	// An ASDIC pulse through the hull: a clear tone with a slight beat, then the sea's
	// long reverberation.
	rng r(11);
	samples s(frames(3.0));
	const double length = 3.0;
	for (std::size_t i = 0; i < s.size(); ++i) {
		const double t = seconds_at(i);
		const double env = t < 0.2 ? attack_decay(t, 0.006, 10.0) : std::exp(-(t - 0.2) / 0.35);
		const double tone = std::sin(two_pi * 1290.0 * t) + 0.35 * std::sin(two_pi * 1297.0 * t)
				    + 0.08 * std::sin(two_pi * 2580.0 * t);
		s[i] = float(0.7 * tone * env);
	}
	add_echoes(s, {{0.11, 0.30f}, {0.23, 0.22f}, {0.41, 0.16f}, {0.67, 0.10f}, {0.98, 0.06f}}, 2500.0);
	const samples hiss = burst(r, length, 0.01, 1.2, {biquad::bandpass(1290.0, 6.0)});
	mix_into(s, hiss, 0, 0.12f);
	s.resize(frames(length));
	return s;
}

/// A gun's report: a crack, the body of the blast and a thump, with the echo of the sea.
/// `size` runs from 0 (deck gun) to 1 (a battleship's main guns).
samples gunfire(double size, uint64_t seed)
{
	rng r(seed);
	const double length = 1.6 + 2.2 * size;
	samples s(frames(length));
	mix_into(s, burst(r, 0.05, 0.0005, 0.008 + 0.01 * size, {biquad::highpass(900.0)}), 0, 0.7f);
	mix_into(s, burst(r, 1.0, 0.002, 0.05 + 0.12 * size, {biquad::lowpass(3200.0 - 2400.0 * size)}), 0, 1.0f);
	mix_into(s, thump(95.0 - 50.0 * size, 40.0 - 10.0 * size, 1.0, 0.004, 0.12 + 0.35 * size), 0,
		 float(0.6 + 0.5 * size));
	mix_into(s, burst(r, length, 0.02, 0.25 + 1.1 * size, {biquad::lowpass(160.0), biquad::lowpass(160.0)}), 0,
		 float(1.5 + 2.0 * size));
	add_echoes(s, {{0.28 + 0.1 * size, 0.25f}, {0.75 + 0.3 * size, 0.12f}}, 700.0);
	s.resize(frames(length));
	return s;
}

samples shell_explode()
{
	rng r(21);
	const double length = 2.6;
	samples s(frames(length));
	mix_into(s, burst(r, 0.04, 0.0003, 0.006, {}), 0, 0.8f);
	mix_into(s, burst(r, 1.5, 0.003, 0.22, {biquad::lowpass(1600.0)}), 0, 1.0f);
	mix_into(s, thump(80.0, 32.0, 0.8, 0.003, 0.3), 0, 0.9f);
	mix_into(s, burst(r, length, 0.03, 0.8, {biquad::lowpass(140.0), biquad::lowpass(140.0)}), 0, 3.0f);
	// Splinters and debris falling: sparse crackle.
	for (int k = 0; k < 70; ++k) {
		const double t = 0.05 + 1.8 * std::pow(r.uniform(), 1.4);
		const samples grain = burst(r, 0.02, 0.0005, 0.004, {biquad::bandpass(r.range(1500.0, 5000.0), 2.0)});
		mix_into(s, grain, frames(t), float(0.35 * std::exp(-t / 0.8)));
	}
	s.resize(frames(length));
	return s;
}

/// Something heavy falling into the water: the plop, the rushing spray and the drops.
samples splash(uint64_t seed, double weight)
{
	rng r(seed);
	const double length = 1.9;
	samples s(frames(length));
	mix_into(s, thump(140.0 - 60.0 * weight, 55.0, 0.25, 0.004, 0.05 + 0.05 * weight), 0, float(0.5 + 0.4 * weight));
	mix_into(s, burst(r, length, 0.025, 0.32, {biquad::bandpass(2200.0, 0.7), biquad::highpass(500.0)}), 0, 1.6f);
	mix_into(s, burst(r, 1.0, 0.01, 0.15, {biquad::lowpass(700.0)}), 0, 0.6f);
	mix_into(s, droplets(r, length - 0.1, 260.0), frames(0.1), 0.5f);
	s.resize(frames(length));
	return s;
}

samples depth_charge_explode()
{
	// Heard from below: a muffled, enormous blow, the gas bubble pulsing twice, and the
	// boat's own hull ringing and rattling with it.
	rng r(31);
	const double length = 4.8;
	samples s(frames(length));
	mix_into(s, thump(60.0, 25.0, 2.0, 0.006, 0.55), 0, 1.2f);
	mix_into(s, burst(r, 2.0, 0.004, 0.3, {biquad::lowpass(450.0), biquad::lowpass(450.0)}), 0, 2.2f);
	for (const auto& [at, gain] : {std::pair{0.31, 0.55f}, std::pair{0.58, 0.3f}}) {
		mix_into(s, thump(45.0, 28.0, 1.0, 0.02, 0.2), frames(at), gain);
		mix_into(s, burst(r, 1.0, 0.01, 0.2, {biquad::lowpass(300.0)}), frames(at), gain * 1.5f);
	}
	mix_into(s, burst(r, length, 0.1, 1.6, {biquad::lowpass(90.0), biquad::lowpass(90.0)}), 0, 5.0f);
	for (double f : {178.0, 413.0, 697.0, 1130.0})
		mix_into(s, ring(f, 1.5, 0.25 + 60.0 / f), frames(0.02), float(0.12 * 300.0 / (f + 150.0)));
	// Loose gear rattling in the boat.
	for (int k = 0; k < 40; ++k) {
		const double t = 0.03 + 0.9 * r.uniform();
		mix_into(s, ring(r.range(1800.0, 4200.0), 0.06, 0.01), frames(t), float(0.08 * std::exp(-t / 0.5)));
	}
	s.resize(frames(length));
	return s;
}

samples depth_charge_launch()
{
	// The thrower's dull report, then the can hitting the water.
	rng r(41);
	samples s = burst(r, 0.6, 0.002, 0.07, {biquad::lowpass(600.0)});
	mix_into(s, thump(110.0, 50.0, 0.4, 0.003, 0.08), 0, 0.7f);
	mix_into(s, splash(42, 0.8), frames(0.45), 0.8f);
	return s;
}

samples tube_launch()
{
	// Compressed air drives the torpedo out: a thud, the rush of air through the tube,
	// then the bubble of the spent air rising past the hull.
	rng r(51);
	const double length = 2.4;
	samples s(frames(length));
	mix_into(s, thump(75.0, 40.0, 0.4, 0.003, 0.09), 0, 0.9f);
	mix_into(s, burst(r, 2.0, 0.04, 0.28, {biquad::bandpass(1100.0, 0.6), biquad::highpass(250.0), biquad::lowpass(5000.0)}), 0, 2.4f);
	mix_into(s, burst(r, 1.6, 0.05, 0.4, {biquad::lowpass(350.0)}), 0, 0.9f);
	mix_into(s, bubbles(r, 1.5, 80.0), frames(0.35), 0.6f);
	s.resize(frames(length));
	return s;
}

/// The diesel running at `firings_per_second` (six cylinders, four strokes): a loop of a
/// whole number of engine cycles, so it repeats without a seam.
samples diesel(double firings_per_second, double level, uint64_t seed)
{
	constexpr double loop_seconds = 2.4;
	rng r(seed);
	const std::size_t n = frames(loop_seconds);
	const std::size_t period = std::size_t(std::lround(sample_rate / firings_per_second));
	if (n % (period * 6) != 0)
		throw tool_error("the diesel loop must hold whole engine cycles");
	samples s(n, 0.0f);
	auto add_wrapped = [&s, n](const samples& src, std::size_t at, float gain) {
		for (std::size_t i = 0; i < src.size(); ++i)
			s[(at + i) % n] += gain * src[i];
	};
	// Each cylinder fires a little differently; the pattern repeats every cycle.
	const double cylinder_gain[6] = {1.0, 0.86, 0.95, 0.8, 0.92, 0.88};
	for (std::size_t k = 0; k * period < n; ++k) {
		const std::size_t at = k * period;
		const double g = cylinder_gain[k % 6];
		add_wrapped(burst(r, 0.12, 0.002, 0.018 + 0.006 * (1.0 - level),
				  {biquad::lowpass(260.0 + 320.0 * level), biquad::highpass(35.0)}),
			    at, float(1.6 * g));
		add_wrapped(thump(2.0 * firings_per_second + 20.0, firings_per_second * 1.5 + 15.0, 0.1, 0.003, 0.03),
			    at, float(0.5 * g));
		// Valve gear: a small metallic tick between the firings.
		add_wrapped(burst(r, 0.02, 0.0005, 0.003, {biquad::bandpass(3100.0 + 150.0 * double(k % 6), 6.0)}),
			    at + period / 2, float(0.25 + 0.2 * level));
	}
	// The steady roar of the engine room, filtered around the loop so it has no seam.
	samples roar = white_noise(r, n);
	biquad::lowpass(180.0 + 200.0 * level).apply_looped(roar);
	biquad::lowpass(180.0 + 200.0 * level).apply_looped(roar);
	mix_into(s, roar, 0, float(2.0 + 2.0 * level));
	return s;
}

void write_effect(const std::string& path, samples s, float peak)
{
	std::vector<samples> channels{std::move(s)};
	normalise(channels, peak);
	write_wav(path, channels);
}

} // namespace

int main(int argc, char** argv)
{
	return tool_main("gen_effects", argc, argv, 1, "<folder>", [](const std::vector<std::string>& args) {
		const std::string dir = args[0] + "/";
		write_effect(dir + "ping.wav", ping(), 0.7f);
		write_effect(dir + "shell-explode.wav", shell_explode(), 0.95f);
		write_effect(dir + "shell-splash.wav", splash(22, 0.3), 0.8f);
		write_effect(dir + "big-gun-fire.wav", gunfire(1.0, 61), 0.95f);
		write_effect(dir + "medium-gun-fire.wav", gunfire(0.55, 62), 0.92f);
		write_effect(dir + "deck-gun-fire.wav", gunfire(0.1, 63), 0.9f);
		write_effect(dir + "depth-charge-explode.wav", depth_charge_explode(), 0.95f);
		write_effect(dir + "depth-charge-launch.wav", depth_charge_launch(), 0.8f);
		write_effect(dir + "tube-launch.wav", tube_launch(), 0.85f);
		// Slow, half, full and flank: the firing rates of 200, 300, 400 and 500 rpm.
		const double firings[4] = {10.0, 15.0, 20.0, 25.0};
		for (int i = 0; i < 4; ++i)
			write_effect(dir + "sub-diesel-" + std::to_string(i + 1) + ".wav",
				     diesel(firings[i], i / 3.0, 71 + uint64_t(i)), 0.55f + 0.1f * float(i));
	});
}
