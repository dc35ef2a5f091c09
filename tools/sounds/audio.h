// The signal kit of the sound generators: sample buffers, filters, envelopes and WAV files.
// Every buffer is one channel of floats at 44.1 kHz, nominally within [-1, 1].
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

class rng;

constexpr unsigned sample_rate = 44100;
using samples = std::vector<float>;

/// The number of sample frames in `seconds`.
std::size_t frames(double seconds);

/// A second-order filter (direct form I) with the usual audio designs.
class biquad
{
public:
	static biquad lowpass(double freq_hz, double q = 0.7071);
	static biquad highpass(double freq_hz, double q = 0.7071);
	/// Peak gain 1 at freq_hz.
	static biquad bandpass(double freq_hz, double q);

	float operator()(float x);
	/// Takes the other filter's response and keeps this one's state: for sweeping filters.
	void retune(const biquad& other);
	/// Filters the buffer in place.
	void apply(samples& s);
	/// Filters a buffer that repeats: the filter runs once around to settle, so the end of
	/// the result flows into its start without a seam.
	void apply_looped(samples& s);

private:
	biquad(double b0, double b1, double b2, double a0, double a1, double a2);
	double b0, b1, b2, a1, a2;
	double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

/// The time in seconds of sample frame i.
inline double seconds_at(std::size_t i) { return double(i) / sample_rate; }

/// White noise in [-1, 1].
samples white_noise(rng& r, std::size_t n);

/// Adds `src` into `dst` from frame `at`, scaled by `gain`, growing `dst` as needed.
void mix_into(samples& dst, const samples& src, std::size_t at = 0, float gain = 1.0f);

/// A rise over `attack` seconds, then an exponential fall with time constant `decay`, at
/// t seconds from the start.
double attack_decay(double t, double attack, double decay);

/// A sine sliding exponentially from f0 to f1 Hz over `length` seconds, shaped by
/// attack_decay(attack, decay).
samples thump(double f0, double f1, double length, double attack, double decay);

/// `length` seconds of noise through the filters of `shape`, shaped by attack_decay.
samples burst(rng& r, double length, double attack, double decay, std::initializer_list<biquad> shape);

/// Air bubbles rising: little sine chirps going up in pitch, more of them early.
samples bubbles(rng& r, double length, double per_second);

/// Scales all channels by one factor so that the largest magnitude is `peak`.
void normalise(std::vector<samples>& channels, float peak);

/// Joins the end of a buffer to its start: the last `overlap` frames are blended into the
/// first ones and then dropped, so the buffer loops without a seam.
void make_loopable(samples& s, std::size_t overlap);

/// Writes 16-bit PCM at 44.1 kHz, one buffer per channel (all the same length).
void write_wav(const std::string& path, const std::vector<samples>& channels);

/// Reads a 16-bit PCM or 32-bit float WAV file; returns its channels, and its rate in `rate`.
std::vector<samples> read_wav(const std::string& path, unsigned& rate);
