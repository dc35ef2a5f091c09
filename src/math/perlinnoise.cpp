/*
 * Builds tileable value-noise maps in two and three dimensions. The 2D generator holds one
 * noise_func per level, coarsest first, each a wrapping byte grid read at 16.16 fractions of the
 * map width. generate and generate_sqr walk every map pixel, add one centred, halved term per
 * level and squeeze the sum into a byte with to_byte, while value and valuef read single pixels
 * through for_each_level. Both constructors fill the cosine table with build_table before any
 * read, and interpolate must follow set_line_for_interpolation for the same y, whose rows it keeps
 * in mutable fields. The 3D generator repeats the scheme in float with trilinear blending.
 */
#include "math/perlinnoise.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "math/rnd.h"

namespace {

// fraction(a) as an unsigned 16-bit value: the position within one map width.
inline uint32_t frac16(fixed32 f)
{
	return uint32_t(f.frac());
}

inline fixed32 raw(int32_t r)
{
	return fixed32::from_raw(r);
}

// Checks shared by the 2D and 3D generators; returns log2(sizemaxfreq / sizeminfreq) + 1.
unsigned checked_level_count(unsigned size, unsigned sizeminfreq, unsigned sizemaxfreq)
{
	if (!perlinnoise::is_power2(size))
		throw std::invalid_argument("size is not power of two");
	if (!perlinnoise::is_power2(sizeminfreq))
		throw std::invalid_argument("sizeminfreq is not power of two");
	if (!perlinnoise::is_power2(sizemaxfreq))
		throw std::invalid_argument("sizemaxfreq is not power of two");
	// is_power2(0) is true, so a zero sizeminfreq or size passes the checks above and is refused
	// here: sizeminfreq < 1 catches the first, size < sizeminfreq the second.
	if (sizeminfreq < 1 || size < sizeminfreq || sizemaxfreq < sizeminfreq)
		throw std::invalid_argument("sizeminfreq out of range");
	if (sizemaxfreq < 2 || size < sizemaxfreq)
		throw std::invalid_argument("sizemaxfreq out of range");
	// Counts the halvings from sizemaxfreq down to sizeminfreq, plus one: 64 / 4 = 16 halves four
	// times to 1, giving 5 levels.
	unsigned levels = 1;
	for (unsigned f = sizemaxfreq / sizeminfreq; f > 1; f >>= 1)
		++levels;
	return levels;
}

// The 2D map is read in 16.16 fractions of its width: a side above 65536 pixels makes the
// pixel step 0, and every pixel would read the same spot.
constexpr unsigned max_map_side_2d = 65536;

// The levels of a size-pixel map, coarsest first: grids whose cells span sizemaxfreq down
// to sizeminfreq pixels. max_side limits the map's side (0: no limit).
template <typename Level>
std::vector<Level> octave_levels(unsigned size, unsigned sizeminfreq, unsigned sizemaxfreq, unsigned max_side)
{
	const unsigned levels = checked_level_count(size, sizeminfreq, sizemaxfreq);
	if (max_side != 0 && size > max_side)
		throw std::invalid_argument("map size too large");
	std::vector<Level> r;
	r.reserve(levels);
	for (unsigned i = 0; i < levels; ++i)
		r.emplace_back(size / (sizemaxfreq >> i), 1);
	return r;
}

// w x h samples from (x, y), row by row.
template <typename T, typename F>
std::vector<T> sample_rect(unsigned x, unsigned y, unsigned w, unsigned h, F sample)
{
	std::vector<T> r(size_t(w) * h);
	for (unsigned j = 0; j < h; ++j)
		for (unsigned i = 0; i < w; ++i)
			r[size_t(j) * w + i] = sample(x + i, y + j);
	return r;
}

// Level i's byte as its share of an octave sum: centred on 0, halved i times (floor).
inline int octave_term(uint8_t level_value, unsigned i)
{
	// Byte 0 at level 1 gives -128 >> 1 = -64, byte 255 gives 127 >> 1 = 63.
	return (int(level_value) - 128) >> i;
}

} // namespace

// Phases are stored as 16.16 map fractions: 0.25 map widths becomes raw 16384.
perlinnoise::noise_func::noise_func(unsigned size_, unsigned frequency_, float phasex_, float phasey_)
	: data(size_t(size_) * size_), size(size_), frequency(frequency_),
	  phasex(raw(int32_t(phasex_ * 65536.0f))), phasey(raw(int32_t(phasey_ * 65536.0f)))
{
	// A cheap integer hash chain: one random draw makes the whole grid.
	uint32_t h = uint32_t(rand15());
	// Each byte takes the top 8 bits of the hash before it advances, so equal first draws give
	// equal grids.
	for (uint8_t& b : data) {
		b = uint8_t(h >> 24);
		h = h * (h * 15731u + 789221u) + 1376312589u;
	}
}

void perlinnoise::noise_func::set_line_for_interpolation(const std::vector<fixed32>& table, fixed32 y) const
{
	// b holds the position in grid cells as 16.16, size * frequency cells per map width: its high
	// half is the cell row, its low 16 bits the place inside it. With size 8, frequency 1 and y +
	// phase at 0.5 (32768), b = 262144, row 4, fraction 0.
	const uint32_t b = size * frequency * frac16(y + phasey);
	// The mask wraps the row for a power-of-two size, and the next row after the last is row 0,
	// which makes the map tile.
	const uint32_t r = (size - 1) & (b >> 16);
	linegen1 = size * r;
	linegen2 = size * ((r + 1) & (size - 1));
	// The 16-bit fraction times 256, shifted down 16, keeps its top 8 bits as one of the 256 table
	// entries.
	const fixed32 t = table[(frac16(raw(int32_t(b))) * 256) >> 16];
	// The first row's weight falls as the position moves towards the second row; the two weights
	// sum to 65536.
	linefac1 = raw(65536 - t.value());
	linefac2 = t;
}

uint8_t perlinnoise::noise_func::interpolate(const std::vector<fixed32>& table, fixed32 x) const
{
	const uint32_t b = size * frequency * frac16(x + phasex);
	const uint32_t q = (size - 1) & (b >> 16);
	const uint32_t q2 = (q + 1) & (size - 1);
	const int64_t s = table[(frac16(raw(int32_t(b))) * 256) >> 16].value();
	// Both rows are blended across x in 16.16, at most 255 * 65536, then weighted by the cached
	// row factors; since each pair of weights sums to 65536, the final shift leaves 0..255.
	const int64_t v1 = s * data[linegen1 + q2] + int64_t(data[linegen1 + q]) * (65536 - s);
	const int64_t v2 = s * data[linegen2 + q2] + int64_t(data[linegen2 + q]) * (65536 - s);
	return uint8_t((((v1 * linefac1.value()) >> 16) + ((v2 * linefac2.value()) >> 16)) >> 16);
}

uint8_t perlinnoise::noise_func::interpolate_sqr(fixed32 x, fixed32 y) const
{
	const uint32_t bx = size * frequency * frac16(x + phasex);
	const uint32_t by = size * frequency * frac16(y + phasey);
	const uint32_t q = (size - 1) & (bx >> 16), q2 = (q + 1) & (size - 1);
	const uint32_t r = (size - 1) & (by >> 16), r2 = (r + 1) & (size - 1);
	const int64_t fx = bx & 0xFFFF, fy = by & 0xFFFF;
	// fx2 is fx squared in 16.16: fx = 32768 (0.5) gives 16384, and the falling form 2 * 32768 -
	// 16384 = 49152.
	const int64_t fx2 = (fx * fx) >> 16, fy2 = (fy * fy) >> 16;
	// A rising step uses f^2, a falling one 2f - f^2: both bend towards the lower value.
	auto row = [&](uint32_t off) {
		const int64_t left = data[off + q], right = data[off + q2];
		// Left 100, right 200 at fx 0.5 takes weight 0.25 and gives 125; left 200, right 100 takes
		// 0.75 and gives 125 too, both nearer the lower value.
		const int64_t w = right < left ? 2 * fx - fx2 : fx2;
		return right * w + left * (65536 - w);
	};
	const int64_t v1 = row(size * r), v2 = row(size * r2);
	const int64_t w = v2 < v1 ? 2 * fy - fy2 : fy2;
	return uint8_t((((v1 * (65536 - w)) >> 16) + ((v2 * w) >> 16)) >> 16);
}

perlinnoise::perlinnoise(unsigned size, unsigned sizeminfreq, unsigned sizemaxfreq)
	: noise_functions(octave_levels<noise_func>(size, sizeminfreq, sizemaxfreq, max_map_side_2d)),
	  resultsize(size)
{
	build_table();
}

perlinnoise::perlinnoise(unsigned levelsize, unsigned sizeminfreq, unsigned levels, bool /*flag*/)
{
	// A zero side would make an empty grid and a zero map; refuse it like any non-power.
	if (levelsize == 0 || !is_power2(levelsize))
		throw std::invalid_argument("levelsize is not power of two");
	if (sizeminfreq == 0 || !is_power2(sizeminfreq))
		throw std::invalid_argument("sizeminfreq is not power of two");
	if (levels < 1)
		throw std::invalid_argument("levels must be >= 1");
	// The map side must stay within one 16.16 map width, or the pixel step becomes 0.
	const uint64_t s = (uint64_t(levelsize) * sizeminfreq) << std::min(levels - 1, 40u);
	// levelsize 16, sizeminfreq 4 and 3 levels give 64 << 2 = 256. The shift is capped at 40 so it
	// stays within the 64-bit product; even the smallest capped product, 1 << 40, fails this
	// check.
	if (s > max_map_side_2d)
		throw std::invalid_argument("map size too large");
	resultsize = unsigned(s);
	noise_functions.reserve(levels);
	for (unsigned i = 0; i < levels; ++i)
		noise_functions.emplace_back(levelsize, 1);
	build_table();
}

void perlinnoise::build_table()
{
	interpolation_func.resize(256);
	for (unsigned i = 0; i < 256; ++i) {
		// a = i * pi / 256, so entry 0 is 0, entry 128 is 0.5 (32768) and entry 255 stays just
		// below 1.0.
		const float a = float(i * 3.141592653589793 * 0.00390625);
		interpolation_func[i] = raw(int32_t((1.0 - double(std::cos(a))) * 0.5 * 65536.0));
	}
}

void perlinnoise::set_phase(unsigned lvl, float px, float py)
{
	// Levels past the count are ignored without an error.
	if (lvl >= noise_functions.size())
		return;
	noise_functions[lvl].phasex = raw(int32_t(px * 65536.0f));
	noise_functions[lvl].phasey = raw(int32_t(py * 65536.0f));
}

uint8_t perlinnoise::to_byte(int sum)
{
	// Floor of sum * 19 / 32 (arithmetic shift), recentred on 128.
	const int v = ((sum * 19) >> 5) + 128;
	// Sum 0 gives 128; sum 200 gives 3800 >> 5 = 118, plus 128 = 246. Sums of 216 or more clamp to
	// 255, of -216 or less to 0.
	return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

template <typename StartRow, typename Level>
std::vector<uint8_t> perlinnoise::octave_map(StartRow start_row, Level level_at) const
{
	const unsigned S = resultsize;
	// One pixel as a 16.16 map fraction: S = 256 gives 256, so pixel x sits at x / 256 of the map.
	const int32_t step = int32_t(65536 / S);
	std::vector<uint8_t> map(size_t(S) * S);
	for (unsigned y = 0; y < S; ++y) {
		const fixed32 fy = raw(int32_t(y) * step);
		// Runs before the row so that readers relying on cached rows have them for this y.
		start_row(fy);
		for (unsigned x = 0; x < S; ++x) {
			const fixed32 fx = raw(int32_t(x) * step);
			int sum = 0;
			for (unsigned i = 0; i < noise_functions.size(); ++i)
				sum += octave_term(level_at(noise_functions[i], fx, fy), i);
			map[size_t(y) * S + x] = to_byte(sum);
		}
	}
	return map;
}

std::vector<uint8_t> perlinnoise::generate() const
{
	return octave_map(
		[this](fixed32 y) {
			// Caches every level's two rows once per map row; the x reader only blends them.
			for (const noise_func& nf : noise_functions)
				nf.set_line_for_interpolation(interpolation_func, y);
		},
		[this](const noise_func& nf, fixed32 x, fixed32) { return nf.interpolate(interpolation_func, x); });
}

std::vector<uint8_t> perlinnoise::generate_sqr() const
{
	// Quadratic reading works from (x, y) directly and needs no row cache.
	return octave_map([](fixed32) {},
			  [](const noise_func& nf, fixed32 x, fixed32 y) { return nf.interpolate_sqr(x, y); });
}

template <typename F>
void perlinnoise::for_each_level(unsigned x, unsigned y, unsigned depth, F add) const
{
	const unsigned S = resultsize;
	const int32_t step = int32_t(65536 / S);
	// A depth beyond the level count uses every level; depth 0 adds nothing.
	const unsigned d = std::min(depth, unsigned(noise_functions.size()));
	// Pixel coordinates wrap into the map, so reads past its edge tile.
	x &= S - 1;
	y &= S - 1;
	for (unsigned i = 0; i < d; ++i) {
		const noise_func& nf = noise_functions[i];
		// With S = 256, y = 200 and i = 1, level 1 reads row 400 & 255 = 144, so level i repeats
		// 2^i times across the map. Its row cache is set just before its one read.
		nf.set_line_for_interpolation(interpolation_func, raw(int32_t((y << i) & (S - 1)) * step));
		add(i, nf.interpolate(interpolation_func, raw(int32_t((x << i) & (S - 1)) * step)));
	}
}

uint8_t perlinnoise::value(unsigned x, unsigned y, unsigned depth) const
{
	int sum = 0;
	// The same centred, halved terms and byte squeeze as octave_map.
	for_each_level(x, y, depth, [&sum](unsigned i, uint8_t v) { sum += octave_term(v, i); });
	return to_byte(sum);
}

float perlinnoise::valuef(unsigned x, unsigned y, unsigned depth) const
{
	// Not centred on 128 nor clamped: two levels at byte 255 give 127 + 63.5 = 190.5.
	float sum = 0.0f, weight = 1.0f;
	for_each_level(x, y, depth, [&](unsigned, uint8_t v) {
		sum += float(int(v) - 128) * weight;
		weight *= 0.5f;
	});
	return sum;
}

std::vector<uint8_t> perlinnoise::values(unsigned x, unsigned y, unsigned w, unsigned h, unsigned depth) const
{
	// Coordinates are absolute; value wraps them into the map.
	return sample_rect<uint8_t>(x, y, w, h, [&](unsigned px, unsigned py) { return value(px, py, depth); });
}

std::vector<float> perlinnoise::valuesf(unsigned x, unsigned y, unsigned w, unsigned h, unsigned depth) const
{
	return sample_rect<float>(x, y, w, h, [&](unsigned px, unsigned py) { return valuef(px, py, depth); });
}

perlinnoise3d::noise_func::noise_func(unsigned size_, unsigned frequency_, float phasex_, float phasey_,
				      float phasez_)
	: data(size_t(size_) * size_ * size_), size(size_), frequency(frequency_), phasex(phasex_),
	  phasey(phasey_), phasez(phasez_)
{
	uint32_t h = uint32_t(rand15());
	for (float& v : data) {
		// Dividing by 2^32 puts each value in [0, 1).
		v = float(double(h) / 4294967296.0);
		h = h * (h * 15731u + 789221u) + 1376312589u;
	}
}

float perlinnoise3d::noise_func::interpolate(const std::vector<float>& table, float x, float y, float z) const
{
	const unsigned mask = size - 1;
	const float scale = float(size * frequency);
	// Cell and cosine weight along one axis of the wrapping grid.
	auto axis = [&](float c, float phase, unsigned& i0, unsigned& i1, float& w) {
		float f = c + phase;
		// f - floor(f) wraps any sum into one map width: -0.25 becomes 0.75.
		f = (f - std::floor(f)) * scale;
		const float cell = std::floor(f);
		const float frac = f - cell;
		i0 = unsigned(cell) & mask;
		i1 = (i0 + 1) & mask;
		// The min keeps the table index at most 255.
		w = table[std::min(unsigned(256.0f * frac), 255u)];
	};
	unsigned x0, x1, y0, y1, z0, z1;
	float wx, wy, wz;
	axis(x, phasex, x0, x1, wx);
	axis(y, phasey, y0, y1, wy);
	axis(z, phasez, z0, z1, wz);
	// Values lie plane by plane, z slowest, x fastest.
	auto at = [&](unsigned xi, unsigned yi, unsigned zi) { return data[(size_t(zi) * size + yi) * size + xi]; };
	auto row = [&](unsigned yi, unsigned zi) { return at(x0, yi, zi) * (1 - wx) + at(x1, yi, zi) * wx; };
	auto plane = [&](unsigned zi) { return row(y0, zi) * (1 - wy) + row(y1, zi) * wy; };
	// Four blends along x, two along y and one along z, each with the cosine weight of that axis.
	return plane(z0) * (1 - wz) + plane(z1) * wz;
}

perlinnoise3d::perlinnoise3d(unsigned size, unsigned sizeminfreq, unsigned sizemaxfreq)
	: noise_functions(octave_levels<noise_func>(size, sizeminfreq, sizemaxfreq, 0)), resultsize(size)
{
	// The same cosine curve as the 2D table, in float.
	interpolation_func.resize(256);
	for (unsigned i = 0; i < 256; ++i)
		interpolation_func[i] = float((1.0 - std::cos(i * 3.141592653589793 / 256.0)) * 0.5);
}

void perlinnoise3d::set_phase(unsigned lvl, float px, float py, float pz)
{
	if (lvl >= noise_functions.size())
		return;
	noise_functions[lvl].phasex = px;
	noise_functions[lvl].phasey = py;
	noise_functions[lvl].phasez = pz;
}

std::vector<float> perlinnoise3d::generate(float& minv, float& maxv) const
{
	const unsigned S = resultsize;
	const float step = 1.0f / float(S);
	std::vector<float> r(size_t(S) * S * S);
	// Sentinels; size is at least 2, so every call overwrites them with real values.
	minv = 1e10f;
	maxv = -1e10f;
	size_t k = 0;
	for (unsigned z = 0; z < S; ++z)
		for (unsigned y = 0; y < S; ++y)
			for (unsigned x = 0; x < S; ++x) {
				// Every level is read at the same point; its own grid size sets its detail.
				const float sum = level_sum(x * step, y * step, z * step, unsigned(noise_functions.size()));
				r[k++] = sum;
				minv = std::min(minv, sum);
				maxv = std::max(maxv, sum);
			}
	return r;
}

float perlinnoise3d::valuef(unsigned x, unsigned y, unsigned z, unsigned depth) const
{
	const unsigned S = resultsize;
	const float step = 1.0f / float(S);
	const unsigned d = std::min(depth, unsigned(noise_functions.size()));
	// Pixel coordinates wrap into the map, and a depth past the level count uses every level.
	x &= S - 1;
	y &= S - 1;
	z &= S - 1;
	return level_sum(x * step, y * step, z * step, d);
}

float perlinnoise3d::level_sum(float x, float y, float z, unsigned levels) const
{
	float sum = 0.0f, w = 1.0f;
	for (unsigned i = 0; i < levels; ++i) {
		// Level i's value in [0, 1) is weighted 0.5^i: 1, 0.5, 0.25 and so on.
		sum += noise_functions[i].interpolate(interpolation_func, x, y, z) * w;
		w *= 0.5f;
	}
	return sum;
}
