// Tileable value noise: levels of random byte grids, each interpolated with a cosine curve,
// summed with halving weights into a square byte map. All arithmetic is 16.16 fixed point.
// The line caches make the const readers unsafe to share between threads.
#pragma once

#include <cstdint>
#include <vector>

#include "math/fixed.h"

class perlinnoise
{
public:
	/// One level: a size x size byte grid that wraps, read at fractions of the map width.
	struct noise_func
	{
		std::vector<uint8_t> data; ///< size x size values, row by row
		unsigned size;             ///< side of the grid, a power of two
		unsigned frequency;        ///< how often the grid repeats across the map
		fixed32 phasex, phasey;    ///< offsets against the map, in map widths

		/// Fills the grid from a hash chain started by one random draw.
		noise_func(unsigned size, unsigned frequency, float phasex = 0.0f, float phasey = 0.0f);

		/// Caches the two grid rows around y (a map fraction) and their weights.
		void set_line_for_interpolation(const std::vector<fixed32>& table, fixed32 y) const;
		/// The cached rows read at x (a map fraction), blended with the table's weights.
		uint8_t interpolate(const std::vector<fixed32>& table, fixed32 x) const;
		/// Reading at (x, y) with quadratic weights bent towards the lower neighbour.
		uint8_t interpolate_sqr(fixed32 x, fixed32 y) const;

	private:
		mutable unsigned linegen1 = 0, linegen2 = 0; ///< offsets of the cached rows
		mutable fixed32 linefac1, linefac2;          ///< their weights, summing to 1.0
	};

	/// A size x size map (size a power of two); sizemaxfreq and sizeminfreq are the cell
	/// sizes in map pixels of the coarsest and the finest level. Throws
	/// std::invalid_argument on arguments that are not powers of two or out of range.
	perlinnoise(unsigned size, unsigned sizeminfreq, unsigned sizemaxfreq);
	/// levels levels of levelsize x levelsize grids; the map side is
	/// levelsize * sizeminfreq << (levels - 1). The flag is not used.
	perlinnoise(unsigned levelsize, unsigned sizeminfreq, unsigned levels, bool flag);

	/// Sets the phases of one level (map widths); levels beyond the count are ignored.
	void set_phase(unsigned level, float px, float py);

	/// The S x S byte map, row y at y * S.
	std::vector<uint8_t> generate() const;
	/// The same with quadratic instead of cosine interpolation.
	std::vector<uint8_t> generate_sqr() const;

	/// One byte of octave noise at map pixel (x, y) from the first depth levels.
	uint8_t value(unsigned x, unsigned y, unsigned depth) const;
	/// The same as an unscaled float sum of (level - 128) * 0.5^i.
	float valuef(unsigned x, unsigned y, unsigned depth) const;
	/// w x h pixels from (x, y), row by row.
	std::vector<uint8_t> values(unsigned x, unsigned y, unsigned w, unsigned h, unsigned depth) const;
	std::vector<float> valuesf(unsigned x, unsigned y, unsigned w, unsigned h, unsigned depth) const;

	unsigned get_size() const { return resultsize; }
	unsigned get_number_of_levels() const { return unsigned(noise_functions.size()); }
	noise_func& level(unsigned i) { return noise_functions[i]; }
	const noise_func& level(unsigned i) const { return noise_functions[i]; }

	static bool is_power2(unsigned n) { return (n & (n - 1)) == 0; }

private:
	std::vector<noise_func> noise_functions; ///< level 0 is the coarsest
	unsigned resultsize;
	std::vector<fixed32> interpolation_func; ///< (1 - cos(i pi / 256)) / 2, 256 entries

	void build_table();
	/// The S x S map of to_byte(octave sum): start_row(y) runs before each row, and
	/// level_at(level, x, y) reads one level at map fractions (x, y).
	template <typename StartRow, typename Level>
	std::vector<uint8_t> octave_map(StartRow start_row, Level level_at) const;
	/// Calls add(i, byte) for the first depth levels at map pixel (x, y), coarsest first;
	/// level i is read at (x << i, y << i), wrapped into the map.
	template <typename F> void for_each_level(unsigned x, unsigned y, unsigned depth, F add) const;
	static uint8_t to_byte(int sum);
};

/// The three-dimensional variant in floating point: levels of size^3 random floats in
/// [0, 1), read with cosine-weighted trilinear blending and summed with weights 0.5^i.
class perlinnoise3d
{
public:
	struct noise_func
	{
		std::vector<float> data; ///< size^3 values, plane by plane, row by row
		unsigned size;
		unsigned frequency;
		float phasex, phasey, phasez;

		noise_func(unsigned size, unsigned frequency, float phasex = 0.0f, float phasey = 0.0f,
			   float phasez = 0.0f);
		/// The level at (x, y, z) in map widths.
		float interpolate(const std::vector<float>& table, float x, float y, float z) const;
	};

	/// Same arguments, checks and levels as the 2D generator.
	perlinnoise3d(unsigned size, unsigned sizeminfreq, unsigned sizemaxfreq);

	void set_phase(unsigned level, float px, float py, float pz);
	/// S^3 floats, value (x, y, z) at z S^2 + y S + x; their extremes in minv and maxv.
	std::vector<float> generate(float& minv, float& maxv) const;
	/// The sum of the first depth levels at map pixel (x, y, z).
	float valuef(unsigned x, unsigned y, unsigned z, unsigned depth) const;

	unsigned get_size() const { return resultsize; }
	unsigned get_number_of_levels() const { return unsigned(noise_functions.size()); }
	noise_func& level(unsigned i) { return noise_functions[i]; }

private:
	std::vector<noise_func> noise_functions;
	unsigned resultsize;
	std::vector<float> interpolation_func; ///< (1 - cos(i pi / 256)) / 2, 256 entries

	/// The first `levels` levels at (x, y, z) in map widths, weighted 0.5^i.
	float level_sum(float x, float y, float z, unsigned levels) const;
};
