/*
 * Encodes 4 x 4 texel blocks as DXT1 and DXT5, decodes them for checking, and writes whole mipmap
 * chains to DDS files. A colour block takes its endpoints from the extremes of its texels along
 * their principal axis, gives each texel the nearest of four palette colours, refits the endpoints
 * by least squares and keeps whichever fit has less squared error. write_dds encodes every level
 * from the full picture down to 1 x 1, halving with half_size, and writes the header before the
 * data.
 */
#include "common/dxt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

struct vec3
{
	double r = 0, g = 0, b = 0;
};

uint16_t pack565(const vec3& c)
{
	// Rounds 0..255 to the nearest of the bits-wide levels and clamps fitted values that fall
	// outside that range; 200 in 5 bits gives round(24.3) = 24.
	auto q = [](double v, int bits) {
		const int m = (1 << bits) - 1;
		return std::clamp(int(std::lround(v / 255.0 * m)), 0, m);
	};
	return uint16_t(q(c.r, 5) << 11 | q(c.g, 6) << 5 | q(c.b, 5));
}

vec3 unpack565(uint16_t v)
{
	const int r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
	// Repeats the top bits in the low ones so that 0 and full scale come back as 0 and 255; red 24
	// gives 24 << 3 | 24 >> 2 = 198.
	return {double(r << 3 | r >> 2), double(g << 2 | g >> 4), double(b << 3 | b >> 2)};
}

vec3 lerp(const vec3& a, const vec3& b, double t)
{
	return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

double dist2(const vec3& a, const uint8_t* p)
{
	const double dr = a.r - p[0], dg = a.g - p[1], db = a.b - p[2];
	return dr * dr + dg * dg + db * db;
}

/// The four palette colours of endpoints c0, c1 in four-colour mode, as the decoder makes them.
std::array<vec3, 4> palette(uint16_t c0, uint16_t c1)
{
	const vec3 a = unpack565(c0), b = unpack565(c1);
	return {a, b, lerp(a, b, 1.0 / 3.0), lerp(a, b, 2.0 / 3.0)};
}

/// Chooses the nearest palette entry per texel; returns the summed squared error.
double assign(const uint8_t rgba[16][4], uint16_t c0, uint16_t c1, uint32_t& indices)
{
	const auto pal = palette(c0, c1);
	double err = 0;
	indices = 0;
	for (int i = 0; i < 16; ++i) {
		int best = 0;
		double bd = dist2(pal[0], rgba[i]);
		for (int k = 1; k < 4; ++k) {
			const double d = dist2(pal[k], rgba[i]);
			if (d < bd) {
				bd = d;
				best = k;
			}
		}
		// Texel i's index sits in bits 2i and 2i + 1, with texel 0 lowest; on a tie the lower
		// index is kept.
		indices |= uint32_t(best) << (2 * i);
		err += bd;
	}
	return err;
}

/// Endpoints from the extremes of the texels along their principal axis.
void principal_endpoints(const uint8_t rgba[16][4], vec3& lo, vec3& hi)
{
	vec3 mean;
	for (int i = 0; i < 16; ++i) {
		mean.r += rgba[i][0] / 16.0;
		mean.g += rgba[i][1] / 16.0;
		mean.b += rgba[i][2] / 16.0;
	}
	double cov[6] = {};
	for (int i = 0; i < 16; ++i) {
		const double r = rgba[i][0] - mean.r, g = rgba[i][1] - mean.g, b = rgba[i][2] - mean.b;
		cov[0] += r * r, cov[1] += r * g, cov[2] += r * b, cov[3] += g * g, cov[4] += g * b, cov[5] += b * b;
	}
	// Power iteration from the diagonal's largest direction.
	vec3 axis{1, 1, 1};
	// A flat block has zero covariance, so this loop stops on its first step, and lo and hi both
	// come out as the mean.
	for (int it = 0; it < 8; ++it) {
		const vec3 n{cov[0] * axis.r + cov[1] * axis.g + cov[2] * axis.b,
			     cov[1] * axis.r + cov[3] * axis.g + cov[4] * axis.b,
			     cov[2] * axis.r + cov[4] * axis.g + cov[5] * axis.b};
		const double len = std::sqrt(n.r * n.r + n.g * n.g + n.b * n.b);
		if (len < 1e-9)
			break;
		axis = {n.r / len, n.g / len, n.b / len};
	}
	double tmin = 1e30, tmax = -1e30;
	for (int i = 0; i < 16; ++i) {
		const double t = (rgba[i][0] - mean.r) * axis.r + (rgba[i][1] - mean.g) * axis.g
				 + (rgba[i][2] - mean.b) * axis.b;
		tmin = std::min(tmin, t);
		tmax = std::max(tmax, t);
	}
	lo = {mean.r + axis.r * tmin, mean.g + axis.g * tmin, mean.b + axis.b * tmin};
	hi = {mean.r + axis.r * tmax, mean.g + axis.g * tmax, mean.b + axis.b * tmax};
}

/// Least-squares endpoints for fixed indices (weights 1, 0, 2/3, 1/3 for endpoint a).
bool refit(const uint8_t rgba[16][4], uint32_t indices, vec3& a, vec3& b)
{
	// Index 0 is endpoint a and 1 is b; 2 lies a third of the way to b and 3 two thirds, as in
	// palette().
	static const double wa[4] = {1.0, 0.0, 2.0 / 3.0, 1.0 / 3.0};
	double aa = 0, ab = 0, bb = 0;
	vec3 ax, bx;
	for (int i = 0; i < 16; ++i) {
		const double s = wa[indices >> (2 * i) & 3], t = 1.0 - s;
		aa += s * s, ab += s * t, bb += t * t;
		ax.r += s * rgba[i][0], ax.g += s * rgba[i][1], ax.b += s * rgba[i][2];
		bx.r += t * rgba[i][0], bx.g += t * rgba[i][1], bx.b += t * rgba[i][2];
	}
	// Solves the 2 x 2 normal equations by Cramer's rule. If every texel has the same weight, say
	// all index 0 so that t is 0 throughout, then bb and ab are 0, det is 0 and the caller keeps
	// its first fit.
	const double det = aa * bb - ab * ab;
	if (std::fabs(det) < 1e-9)
		return false;
	a = {(bb * ax.r - ab * bx.r) / det, (bb * ax.g - ab * bx.g) / det, (bb * ax.b - ab * bx.b) / det};
	b = {(aa * bx.r - ab * ax.r) / det, (aa * bx.g - ab * ax.g) / det, (aa * bx.b - ab * ax.b) / det};
	return true;
}

/// Four-colour mode needs c0 > c1; equal endpoints give one colour with index 0 everywhere.
void put_colour_block(uint16_t c0, uint16_t c1, uint32_t indices, uint8_t out[8])
{
	// Swapping the endpoints also swaps the third and two-thirds points, so flipping the low bit
	// of each 2-bit index keeps every texel's colour.
	if (c0 < c1) {
		std::swap(c0, c1);
		indices ^= 0x55555555u;	// 0 <-> 1, 2 <-> 3
	} else if (c0 == c1) {
		indices = 0;
	}
	out[0] = uint8_t(c0), out[1] = uint8_t(c0 >> 8), out[2] = uint8_t(c1), out[3] = uint8_t(c1 >> 8);
	for (int k = 0; k < 4; ++k)
		out[4 + k] = uint8_t(indices >> (8 * k));
}

}

void compress_dxt1_block(const uint8_t rgba[16][4], uint8_t out[8])
{
	vec3 lo, hi;
	principal_endpoints(rgba, lo, hi);
	uint16_t c0 = pack565(hi), c1 = pack565(lo);
	uint32_t indices = 0;
	double err = assign(rgba, c0, c1, indices);
	vec3 a, b;
	// The refit is kept only when its requantised error is lower, so it never makes the block
	// worse than the principal-axis fit.
	if (refit(rgba, indices, a, b)) {
		const uint16_t r0 = pack565(a), r1 = pack565(b);
		uint32_t ri = 0;
		const double rerr = assign(rgba, r0, r1, ri);
		if (rerr < err)
			c0 = r0, c1 = r1, indices = ri;
	}
	put_colour_block(c0, c1, indices, out);
}

void compress_dxt5_block(const uint8_t rgba[16][4], uint8_t out[16])
{
	int amin = 255, amax = 0;
	for (int i = 0; i < 16; ++i)
		amin = std::min<int>(amin, rgba[i][3]), amax = std::max<int>(amax, rgba[i][3]);
	// a0 > a1: eight interpolated values; a flat block uses index 0 throughout.
	const int a0 = amax, a1 = amin;
	int values[8] = {a0, a1};
	// With a0 = 255 and a1 = 0, integer division gives index 2 = 6 * 255 / 7 = 218 and index 7 =
	// 255 / 7 = 36.
	for (int k = 1; k <= 6; ++k)
		values[k + 1] = ((7 - k) * a0 + k * a1) / 7;
	uint64_t bits = 0;
	for (int i = 0; i < 16; ++i) {
		// The starting distance exceeds any alpha difference. A flat block skips the search and
		// keeps index 0, which decodes to a0.
		int best = 0, bd = 1 << 20;
		if (a0 > a1)
			for (int k = 0; k < 8; ++k) {
				const int d = std::abs(values[k] - rgba[i][3]);
				if (d < bd)
					bd = d, best = k;
			}
		// Sixteen 3-bit indices fill 48 bits, stored as six little-endian bytes.
		bits |= uint64_t(best) << (3 * i);
	}
	out[0] = uint8_t(a0), out[1] = uint8_t(a1);
	for (int k = 0; k < 6; ++k)
		out[2 + k] = uint8_t(bits >> (8 * k));
	compress_dxt1_block(rgba, out + 8);
}

void decompress_dxt1_block(const uint8_t in[8], uint8_t rgba[16][4])
{
	// Always builds the four-colour palette, the mode that put_colour_block writes; alpha comes
	// out opaque.
	const uint16_t c0 = uint16_t(in[0] | in[1] << 8), c1 = uint16_t(in[2] | in[3] << 8);
	const auto pal = palette(c0, c1);
	const uint32_t indices = uint32_t(in[4]) | uint32_t(in[5]) << 8 | uint32_t(in[6]) << 16 | uint32_t(in[7]) << 24;
	for (int i = 0; i < 16; ++i) {
		const vec3& c = pal[indices >> (2 * i) & 3];
		rgba[i][0] = uint8_t(std::lround(c.r)), rgba[i][1] = uint8_t(std::lround(c.g));
		rgba[i][2] = uint8_t(std::lround(c.b)), rgba[i][3] = 255;
	}
}

void decompress_dxt5_block(const uint8_t in[16], uint8_t rgba[16][4])
{
	decompress_dxt1_block(in + 8, rgba);
	const int a0 = in[0], a1 = in[1];
	int values[8] = {a0, a1};
	// Eight levels when a0 > a1; otherwise four interpolated ones plus 0 and 255 at indices 6 and
	// 7.
	if (a0 > a1) {
		for (int k = 1; k <= 6; ++k)
			values[k + 1] = ((7 - k) * a0 + k * a1) / 7;
	} else {
		for (int k = 1; k <= 4; ++k)
			values[k + 1] = ((5 - k) * a0 + k * a1) / 5;
		values[6] = 0, values[7] = 255;
	}
	uint64_t bits = 0;
	for (int k = 0; k < 6; ++k)
		bits |= uint64_t(in[2 + k]) << (8 * k);
	for (int i = 0; i < 16; ++i)
		rgba[i][3] = uint8_t(values[bits >> (3 * i) & 7]);
}

raster half_size(const raster& r)
{
	// Each side halves down to 1, so 1 x 8 becomes 1 x 4 and 1 x 1 stays 1 x 1.
	const unsigned w = std::max(1u, r.width / 2), h = std::max(1u, r.height / 2);
	raster out(w, h, r.channels);
	for (unsigned y = 0; y < h; ++y)
		for (unsigned x = 0; x < w; ++x)
			for (unsigned c = 0; c < r.channels; ++c) {
				unsigned sum = 0, n = 0;
				for (unsigned dy = 0; dy < 2; ++dy)
					for (unsigned dx = 0; dx < 2; ++dx) {
						// Clamped coordinates reuse the last row or column, so n is always 4 and
						// (sum + 2) / 4 rounds to nearest; on a side of 1, each texel counts
						// twice.
						const unsigned sx = std::min(2 * x + dx, r.width - 1);
						const unsigned sy = std::min(2 * y + dy, r.height - 1);
						sum += r.at(sx, sy)[c];
						++n;
					}
				out.at(x, y)[c] = uint8_t((sum + n / 2) / n);
			}
	return out;
}

void write_dds(const std::string& filename, const raster& picture, bool alpha)
{
	// v & (v - 1) clears the lowest set bit, leaving 0 only when a single bit is set; zero itself
	// is rejected.
	auto pow2 = [](unsigned v) { return v != 0 && (v & (v - 1)) == 0; };
	if (!pow2(picture.width) || !pow2(picture.height))
		throw tool_error(filename + ": DDS sides must be powers of two");
	const raster rgba0 = convert_channels(picture, 4);
	const unsigned block = alpha ? 16 : 8;

	std::vector<uint8_t> data;
	unsigned levels = 0;
	raster level = rgba0;
	for (;;) {
		// A 256 x 64 picture gives nine levels: 256 x 64, 128 x 32 and so on down to 4 x 1, 2 x 1
		// and 1 x 1, since each side stops halving at 1.
		++levels;
		for (unsigned by = 0; by < level.height; by += 4)
			for (unsigned bx = 0; bx < level.width; bx += 4) {
				uint8_t texels[16][4];
				for (unsigned i = 0; i < 16; ++i) {
					// Levels smaller than a block repeat their texels.
					const unsigned x = std::min(bx + i % 4, level.width - 1);
					const unsigned y = std::min(by + i / 4, level.height - 1);
					std::copy_n(level.at(x, y), 4, texels[i]);
				}
				uint8_t out[16];
				if (alpha)
					compress_dxt5_block(texels, out);
				else
					compress_dxt1_block(texels, out);
				data.insert(data.end(), out, out + block);
			}
		if (level.width == 1 && level.height == 1)
			break;
		level = half_size(level);
	}

	uint8_t header[128] = {};
	auto put32 = [&](unsigned offset, uint32_t v) {
		for (int k = 0; k < 4; ++k)
			header[offset + k] = uint8_t(v >> (8 * k));
	};
	std::copy_n("DDS ", 4, header);
	put32(4, 124);			// header size
	put32(8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);	// caps, height, width, format, mipmaps, linear size
	put32(12, picture.height);
	put32(16, picture.width);
	// Size of the top level: 256 x 256 in DXT1 gives 64 * 64 * 8 = 32768 bytes.
	put32(20, ((picture.width + 3) / 4) * ((picture.height + 3) / 4) * block);
	put32(28, levels);
	put32(76, 32);			// pixel format size
	put32(80, 0x4);			// four-character code present
	std::copy_n(alpha ? "DXT5" : "DXT1", 4, header + 84);
	put32(108, 0x1000 | 0x400000 | 0x8);	// texture, mipmaps, complex

	make_parent_dirs(filename);
	// The file is closed when f leaves scope, including when the throw below is taken.
	std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(filename.c_str(), "wb"), &std::fclose);
	if (!f || std::fwrite(header, 1, sizeof header, f.get()) != sizeof header
	    || std::fwrite(data.data(), 1, data.size(), f.get()) != data.size())
		throw tool_error("can't write " + filename);
}
