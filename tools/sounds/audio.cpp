/*
 * Makes short sounds from seeded noise and sine sweeps, and moves them in and out of WAV files. A
 * sound is a vector of float samples at the shared sample_rate. white_noise, thump, burst and
 * bubbles create sounds, biquad filters shape them, and mix_into lays them over one another.
 * normalise and make_loopable finish them before write_wav stores 16-bit PCM. read_wav goes the
 * other way and returns one sample vector per channel.
 */
#include "sounds/audio.h"

#include "common/noise.h"
#include "common/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>

// Rounds to the nearest whole frame rather than truncating.
std::size_t frames(double seconds)
{
	return std::size_t(std::lround(seconds * sample_rate));
}

// Dividing by a0 lets the filter step treat a0 as 1 and avoid a division per sample.
biquad::biquad(double b0_, double b1_, double b2_, double a0, double a1_, double a2_)
	: b0(b0_ / a0), b1(b1_ / a0), b2(b2_ / a0), a1(a1_ / a0), a2(a2_ / a0)
{
}

namespace {

struct design
{
	double cosw, alpha;
	design(double f, double q)
	{
		// The clamp keeps w between just above 0 and just below pi, so sin(w) and alpha stay
		// positive; a larger q gives a smaller alpha.
		const double w = 2.0 * std::numbers::pi * std::clamp(f, 1.0, 0.49 * sample_rate) / sample_rate;
		cosw = std::cos(w);
		alpha = std::sin(w) / (2.0 * q);
	}
};

} // namespace

biquad biquad::lowpass(double f, double q)
{
	const design d(f, q);
	// Both the numerator and the denominator sum to 2(1 - cosw), so the gain at zero frequency is
	// exactly 1.
	return biquad((1 - d.cosw) / 2, 1 - d.cosw, (1 - d.cosw) / 2, 1 + d.alpha, -2 * d.cosw, 1 - d.alpha);
}

biquad biquad::highpass(double f, double q)
{
	const design d(f, q);
	// At the Nyquist frequency both sides come to 2(1 + cosw), giving unit gain there.
	return biquad((1 + d.cosw) / 2, -(1 + d.cosw), (1 + d.cosw) / 2, 1 + d.alpha, -2 * d.cosw, 1 - d.alpha);
}

biquad biquad::bandpass(double f, double q)
{
	const design d(f, q);
	// The numerator sums to zero, so the bandpass passes nothing at zero frequency.
	return biquad(d.alpha, 0, -d.alpha, 1 + d.alpha, -2 * d.cosw, 1 - d.alpha);
}

float biquad::operator()(float x)
{
	// Keeps the last two inputs and outputs between calls, so a filter run over two sounds carries
	// the first one's tail into the second.
	const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
	x2 = x1;
	x1 = x;
	y2 = y1;
	y1 = y;
	return float(y);
}

// Copies only the coefficients and keeps the history, so a filter can change its tuning mid-sound
// without restarting from rest.
void biquad::retune(const biquad& o)
{
	b0 = o.b0;
	b1 = o.b1;
	b2 = o.b2;
	a1 = o.a1;
	a2 = o.a2;
}

void biquad::apply(samples& s)
{
	for (float& v : s)
		v = (*this)(v);
}

// The first pass discards its output and only fills the history with the sound's end, so the real
// pass starts as if the sound had looped.
void biquad::apply_looped(samples& s)
{
	for (float v : s)
		(*this)(v);
	apply(s);
}

samples white_noise(rng& r, std::size_t n)
{
	// Two samples from each 64-bit draw, the upper and lower halves as signed fractions.
	samples s(n);
	for (std::size_t i = 0; i < n; i += 2) {
		const uint64_t bits = r.next();
		// The upper 32 bits as a signed integer span -2^31 to 2^31-1, which scales into [-1, 1).
		// For odd n, the last draw's lower half goes unused.
		s[i] = float(int32_t(uint32_t(bits >> 32))) * (1.0f / 2147483648.0f);
		if (i + 1 < n)
			s[i + 1] = float(int32_t(uint32_t(bits))) * (1.0f / 2147483648.0f);
	}
	return s;
}

void mix_into(samples& dst, const samples& src, std::size_t at, float gain)
{
	// Grows dst with zeros when src runs past its end, and never shrinks it.
	if (dst.size() < at + src.size())
		dst.resize(at + src.size(), 0.0f);
	for (std::size_t i = 0; i < src.size(); ++i)
		dst[at + i] += gain * src[i];
}

double attack_decay(double t, double attack, double decay)
{
	if (t < 0.0)
		return 0.0;
	if (t < attack)
		return t / attack;
	// This is an exponential fall with time constant decay. For example, attack 0.003 and decay
	// 0.015 give exp(-1), about 0.37, at t = 0.018. With attack 0, t = 0 lands here and gives 1.
	return std::exp(-(t - attack) / decay);
}

samples thump(double f0, double f1, double length, double attack, double decay)
{
	samples s(frames(length));
	double phase = 0.0;
	for (std::size_t i = 0; i < s.size(); ++i) {
		const double t = seconds_at(i);
		// The pitch glides geometrically: with f0 = 100 and f1 = 50, it is about 70.7 at half the
		// length. Summing the phase keeps the wave continuous while it glides.
		const double f = f0 * std::pow(f1 / f0, std::min(1.0, t / length));
		phase += 2.0 * std::numbers::pi * f / sample_rate;
		s[i] = float(std::sin(phase) * attack_decay(t, attack, decay));
	}
	return s;
}

samples burst(rng& r, double length, double attack, double decay, std::initializer_list<biquad> shape)
{
	samples s = white_noise(r, frames(length));
	// Each filter is copied, so the caller's list keeps its state.
	for (biquad f : shape)
		f.apply(s);
	for (std::size_t i = 0; i < s.size(); ++i)
		s[i] *= float(attack_decay(seconds_at(i), attack, decay));
	return s;
}

samples bubbles(rng& r, double length, double per_second)
{
	samples s(frames(length));
	const int count = int(per_second * length);
	for (int k = 0; k < count; ++k) {
		// Raising the draw to the power 1.5 crowds start times toward the beginning; together with
		// exp(-2t/length), bubbles near the end come in at about 0.14 of the gain.
		const double t = length * std::pow(r.uniform(), 1.5);
		// One draw per statement: the order of draws must not depend on the compiler.
		const double f = r.range(250.0, 900.0);
		const double rise = r.range(1.3, 1.8);
		const double length_s = r.range(0.02, 0.06);
		const samples chirp = thump(f, f * rise, length_s, 0.003, 0.015);
		mix_into(s, chirp, frames(t), float(std::exp(-2.0 * t / length) * r.range(0.2, 0.6)));
	}
	// Cuts off chirps that mix_into let run past the end.
	s.resize(frames(length));
	return s;
}

void normalise(std::vector<samples>& channels, float peak)
{
	// One scale for all channels keeps their balance.
	float m = 0.0f;
	for (const samples& c : channels)
		for (float v : c)
			m = std::max(m, std::fabs(v));
	if (m <= 0.0f)
		throw tool_error("normalise: the sound is silent");
	for (samples& c : channels)
		for (float& v : c)
			v *= peak / m;
}

void make_loopable(samples& s, std::size_t overlap)
{
	if (overlap * 2 > s.size())
		throw tool_error("make_loopable: the sound is shorter than two overlaps");
	// For example, 1000 samples with overlap 100 blend samples 0..99 with 900..999 and keep 900,
	// so the end leads back into the start.
	const std::size_t tail = s.size() - overlap;
	for (std::size_t i = 0; i < overlap; ++i) {
		// Equal-power blend: uncorrelated noise keeps its loudness through the join.
		const double x = (i + 0.5) / overlap;
		const double in = std::sin(0.5 * std::numbers::pi * x);
		const double out = std::cos(0.5 * std::numbers::pi * x);
		s[i] = float(in * s[i] + out * s[tail + i]);
	}
	s.resize(tail);
}

namespace {

void put(std::string& out, uint32_t v, int bytes)
{
	for (int i = 0; i < bytes; ++i)
		out += char((v >> (8 * i)) & 0xff);
}

uint32_t get(const std::string& in, std::size_t at, int bytes)
{
	if (at + bytes > in.size())
		throw tool_error("truncated WAV file");
	uint32_t v = 0;
	for (int i = 0; i < bytes; ++i)
		v |= uint32_t(uint8_t(in[at + i])) << (8 * i);
	return v;
}

} // namespace

void write_wav(const std::string& path, const std::vector<samples>& channels)
{
	const uint32_t nch = uint32_t(channels.size());
	const uint32_t n = nch ? uint32_t(channels[0].size()) : 0;
	std::string out = "RIFF";
	// The RIFF size counts everything after its first 8 bytes: 36 header bytes plus the data. Each
	// channel is read at the first channel's length.
	put(out, 36 + n * nch * 2, 4);
	out += "WAVEfmt ";
	put(out, 16, 4);
	put(out, 1, 2);
	put(out, nch, 2);
	put(out, sample_rate, 4);
	put(out, sample_rate * nch * 2, 4);
	put(out, nch * 2, 2);
	put(out, 16, 2);
	out += "data";
	put(out, n * nch * 2, 4);
	for (uint32_t i = 0; i < n; ++i)
		for (const samples& c : channels) {
			const float v = std::clamp(c[i], -1.0f, 1.0f);
			put(out, uint32_t(int32_t(std::lround(v * 32767.0f))), 2);
		}
	std::ofstream f(path, std::ios::binary);
	f.write(out.data(), std::streamsize(out.size()));
	if (!f)
		throw tool_error("can't write " + path);
}

std::vector<samples> read_wav(const std::string& path, unsigned& rate)
{
	std::ifstream f(path, std::ios::binary | std::ios::ate);
	std::string in(std::size_t(std::max<std::streamoff>(0, f.tellg())), '\0');
	f.seekg(0);
	f.read(in.data(), std::streamsize(in.size()));
	// Chunks are walked by their length, padded to even. A fmt chunk must come before data, or nch
	// is still 0 and reading fails.
	if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0)
		throw tool_error(path + ": not a WAV file");
	unsigned format = 0, nch = 0, bits = 0;
	for (std::size_t at = 12; at + 8 <= in.size();) {
		const std::string id = in.substr(at, 4);
		const uint32_t len = get(in, at + 4, 4);
		const std::size_t body = at + 8;
		if (id == "fmt ") {
			format = get(in, body, 2);
			nch = get(in, body + 2, 2);
			rate = get(in, body + 4, 4);
			bits = get(in, body + 14, 2);
			if (format == 0xfffe)   // extensible: the real format is in the sub-format
				format = get(in, body + 24, 2);
		} else if (id == "data") {
			if (nch == 0 || !((format == 1 && bits == 16) || (format == 3 && bits == 32)))
				throw tool_error(path + ": only 16-bit PCM and 32-bit float WAV files are read");
			// A data length running past the file's end is cut down to the bytes present.
			const std::size_t bytes = std::min<std::size_t>(len, in.size() - body);
			const std::size_t n = bytes / (nch * bits / 8);
			// Copied in one block (the files are little-endian, like the machines that
			// build the game), then split into channels.
			std::vector<samples> channels(nch, samples(n));
			if (bits == 16) {
				std::vector<int16_t> raw(n * nch);
				std::memcpy(raw.data(), in.data() + body, raw.size() * 2);
				for (std::size_t i = 0; i < raw.size(); ++i)
					channels[i % nch][i / nch] = float(raw[i]) / 32768.0f;
			} else {
				std::vector<float> raw(n * nch);
				std::memcpy(raw.data(), in.data() + body, raw.size() * 4);
				for (std::size_t i = 0; i < raw.size(); ++i)
					channels[i % nch][i / nch] = raw[i];
			}
			return channels;
		}
		at = body + len + (len & 1);
	}
	throw tool_error(path + ": no sound data");
}
