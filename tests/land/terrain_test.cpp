/*
 * Tests a terrain height generator that the fixture builds from a description and height data
 * written into a scratch folder. Each test writes the data, loads the terrain with four detail
 * levels and then checks it through its public calls: the loaded description, load errors, patches
 * at each detail, noise, strided output and random numbers. A small tilted-plane generator checks
 * the base class's normals against a known slope.
 */
#include "land/terrain.h"

#include "foundation/error.h"
#include "resources/resource_utils.h"

#include "support/exception_text.h"
#include "terrain_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Passed to every make call; the tile level is levels - 1 = 3, and asking for detail 4 is the
// error checked below.
constexpr unsigned levels = 4;	// details 0 .. 3, 3 being the tile level

/// The heights of a rectangle read out of a bigger patch of the same detail.
std::vector<float> cut(const bivector<float>& big, const vector2t<int>& big_bl, const vector2t<int>& bl,
		       const vector2t<int>& sz)
{
	std::vector<float> r;
	// Rows go outermost and x fastest, the same order the tests expect from data(). Offsets move
	// into big's indices: with big_bl (-21, -14) and bl (0, 0), the first value is big.at(21, 14).
	for (int y = 0; y < sz.y; ++y)
		for (int x = 0; x < sz.x; ++x)
			r.push_back(big.at(bl.x - big_bl.x + x, bl.y - big_bl.y + y));
	return r;
}

}

TEST(terrain, reads_its_description)
{
	scratch_folder dir;
	terrain_fixture::write(dir, {});
	auto t = terrain_fixture::make(dir, levels);
	// These expected values belong to the fixture's default description.
	double minh = 0, maxh = 0;
	t->get_min_max_height(minh, maxh);
	EXPECT_EQ(minh, -300.0);
	EXPECT_EQ(maxh, 400.0);
	EXPECT_EQ(t->get_sample_spacing(), 1000.0);
	EXPECT_EQ(t->get_resolution(), 1);
	EXPECT_EQ(t->get_bounds(), vector2t<int>(16, 16));
	EXPECT_EQ(t->get_origin(), vector2t<int>(8, 8));
	// h 1 and lacunarity 2: each octave half the amplitude of the one below; one octave
	// more than there are detail levels.
	const auto& f = t->get_fractal();
	EXPECT_EQ(f.octaves, int(levels) + 1);
	ASSERT_EQ(f.exponent_array.size(), levels + 1);
	// Each exponent is 2^-i: 1, 0.5, 0.25, 0.125 and 0.0625.
	for (unsigned i = 0; i <= levels; ++i)
		EXPECT_DOUBLE_EQ(f.exponent_array[i], std::ldexp(1.0, -int(i)));
	EXPECT_EQ(t->get_texture(height_generator::tex_base), nullptr) << "the heights-only terrain loads no texture";
}

TEST(terrain, a_bad_description_is_an_error_naming_the_file)
{
	// skip names an element that write leaves out. message is a substring that must appear in the
	// error, together with the path that write returns.
	const struct {
		const char* what;
		terrain_fixture::description d;
		const char* skip;
		const char* message;
	} cases[] = {
		{"missing element", {}, "noise", "failed to get element noise"},
		{"tile size of no power of two", {.tile_size = 12, .columns = 24, .rows = 24}, "", "tile_size 12 is not a power"},
		{"tile size above 256", {.tile_size = 512}, "", "tile_size 512 is not a power"},
		{"no sample spacing", {.sample_spacing = 0.0}, "", "sample_spacing must be above 0"},
		// Finite, but its positions overflow the floats of the map projection.
		{"a sample spacing beyond any map", {.sample_spacing = 3e118}, "", "sample_spacing must be above 0"},
		{"no rows of data", {.rows = 0}, "", "the bounds 16 x 0 hold no samples"},
	};
	for (const auto& c : cases) {
		scratch_folder dir;
		const std::string file = terrain_fixture::write(dir, c.d, c.skip);
		const std::string msg = exception_text<error>([&] { terrain_fixture::make(dir, levels); });
		EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
		EXPECT_NE(msg.find(file), std::string::npos) << c.what << ": " << msg;
	}
	// With no description in the folder at all, loading fails with xml_error, not error.
	scratch_folder empty;
	const std::string msg = exception_text<xml_error>([&] { terrain_fixture::make(empty, levels); });
	EXPECT_NE(msg.find("can't load"), std::string::npos) << msg;
}

TEST(terrain, the_tile_level_reads_the_tile_sample_under_each_world_point)
{
	scratch_folder dir;
	terrain_fixture::description d;
	// With zero noise, tile-level output must equal the raw data exactly.
	d.noise_scale = 0.0f;	// the tile values alone
	terrain_fixture::write(dir, d);
	auto t = terrain_fixture::make(dir, levels);
	// A detail-3 sample covers 2^3 base samples, so sample s lies at s * step world metres: 8000 m
	// per sample at the default spacing of 1000.
	const double step = d.sample_spacing * 8;	// detail 3
	// Points east and west, north and south of longitude and latitude 0; (-130, 0) lies
	// beyond the data's western edge and wraps to its eastern columns.
	const vector2t<int> samples[] = {{0, 0}, {5, 3}, {-7, -2}, {30, -40}, {-130, 0}, {13, 88}};
	for (const auto& s : samples) {
		const vector2t<float> geo = transform_real_to_geo(vector2t<float>(float(s.x * step), float(s.y * step)));
		// int() truncates toward zero. Columns are wrapped on the next line, rows are not.
		int X = int(double(geo.x) * d.resolution + d.origin_x), Y = int(double(geo.y) * d.resolution + d.origin_y);
		// Puts a negative column back into [0, columns): X = -3 with 16 columns gives (-3 + 16) %
		// 16 = 13.
		X = (X % d.columns + d.columns) % d.columns;
		EXPECT_EQ(t->generate_patch(int(levels) - 1, s, {1, 1}).at(0, 0), float(d.height(X, Y)))
			<< "sample " << s << " at longitude " << geo.x << ", latitude " << geo.y;
	}
}

TEST(terrain, a_sample_has_the_same_height_in_any_rectangle)
{
	scratch_folder dir;
	terrain_fixture::write(dir, {});
	auto t = terrain_fixture::make(dir, levels);
	// The big rectangle spans x -21..22 and y -14..16. Every test rectangle lies inside it, for
	// example {22, 16} is its top-right corner.
	const vector2t<int> big_bl(-21, -14), big_sz(44, 31);
	// Odd and even corners, single samples, thin strips, negative coordinates.
	const struct {
		vector2t<int> bl, sz;
	} rects[] = {{{-21, -14}, {1, 1}}, {{0, 0}, {3, 5}}, {{-1, -1}, {2, 2}}, {{6, -9}, {17, 1}},
		     {{-20, 10}, {1, 7}}, {{5, 4}, {18, 12}}, {{22, 16}, {1, 1}}};
	for (int detail : {-1, 0, 1, 2, 3}) {
		const bivector<float> big = t->generate_patch(detail, big_bl, big_sz);
		for (const auto& r : rects) {
			// A rectangle generated on its own must match the same slice of the big one, so no
			// value may depend on where a rectangle starts or how large it is.
			const bivector<float> small = t->generate_patch(detail, r.bl, r.sz);
			EXPECT_EQ(small.data(), cut(big, big_bl, r.bl, r.sz)) << "detail " << detail << ", " << r.bl << ", " << r.sz;
		}
	}
}

TEST(terrain, details_0_and_minus_1_keep_the_coarser_values_at_even_samples)
{
	scratch_folder dir;
	terrain_fixture::write(dir, {});
	auto t = terrain_fixture::make(dir, levels);
	const vector2t<int> bl(-6, 3), sz(9, 7);
	for (int detail : {0, -1}) {
		const bivector<float> coarse = t->generate_patch(detail + 1, bl, sz);
		// At one detail finer, the coarse sample (x, y) sits at fine sample (2x, 2y). The fine
		// rectangle therefore starts at (-12, 6) and measures 18 x 14.
		const bivector<float> fine = t->generate_patch(detail, bl * 2, sz * 2);
		for (int y = 0; y < sz.y; ++y)
			for (int x = 0; x < sz.x; ++x)
				EXPECT_EQ(fine.at(2 * x, 2 * y), coarse.at(x, y)) << "detail " << detail << " at " << x << ", " << y;
	}
}

TEST(terrain, noise_takes_the_sign_of_the_height)
{
	// Flat data at one height: the tile level adds only its own noise.
	for (short base : {short(-5), short(0), short(7)}) {
		scratch_folder dir;
		terrain_fixture::description d;
		d.height = [base](int, int) { return base; };
		terrain_fixture::write(dir, d);
		auto t = terrain_fixture::make(dir, levels);
		const bivector<float> p = t->generate_patch(int(levels) - 1, {-30, -30}, {60, 60});
		bool changed = false;
		for (float v : p.data()) {
			// Zero falls into the non-negative branch, so noise may not push a zero height below
			// zero.
			if (base < 0)
				ASSERT_LE(v, float(base));
			else
				ASSERT_GE(v, float(base)) << "a height of " << base << " never sinks";
			changed = changed || v != float(base);
		}
		EXPECT_TRUE(changed) << "the tile level adds noise";
	}
}

TEST(terrain, a_detail_above_the_tile_level_is_an_error)
{
	scratch_folder dir;
	terrain_fixture::write(dir, {});
	auto t = terrain_fixture::make(dir, levels);
	// levels is 4, one above the tile level 3.
	const std::string msg = exception_text<error>([&] { t->generate_patch(int(levels), {0, 0}, {2, 2}); });
	EXPECT_NE(msg.find("invalid detail level 4"), std::string::npos) << msg;
}

TEST(terrain, compute_heights_writes_at_its_strides_and_leaves_the_rest)
{
	scratch_folder dir;
	terrain_fixture::write(dir, {});
	auto t = terrain_fixture::make(dir, levels);
	const vector2t<int> bl(-3, 2), sz(5, 4);
	const std::vector<float> want = t->generate_patch(1, bl, sz).data();

	// Filled with -1, so any element the call leaves unwritten would show up.
	std::vector<float> dense(want.size(), -1.0f);
	t->compute_heights(1, bl, sz, dense.data(), 0, 0, false);
	EXPECT_EQ(dense, want) << "stride 0 and line stride 0: a dense block; the noise flag changes nothing";

	// Row y starts at y * 20 and sample x goes to y * 20 + 3x. The five samples of a row end at
	// offset 12, so offsets 13..19 and the non-multiples of 3 keep 12345.
	const unsigned stride = 3, line = 20;
	std::vector<float> sparse(line * sz.y, 12345.0f);
	t->compute_heights(1, bl, sz, sparse.data(), stride, line);
	for (unsigned i = 0; i < sparse.size(); ++i) {
		// For example, i = 26 gives y = 1, offset 6 and x = 2, which must equal want[7]. i = 35
		// gives offset 15, a multiple of 3, but x = 5 is past the row, so it stays untouched.
		const unsigned y = i / line, x = (i % line) / stride;
		if (i % line % stride == 0 && x < unsigned(sz.x))
			EXPECT_EQ(sparse[i], want[y * sz.x + x]) << i;
		else
			EXPECT_EQ(sparse[i], 12345.0f) << "element " << i << " lies between the written ones";
	}
}

TEST(terrain, random_numbers_start_from_the_fixed_seed)
{
	scratch_folder dir;
	terrain_fixture::write(dir, {});
	auto t = terrain_fixture::make(dir, levels);
	// The first uniform draw of a new terrain is this fixed value.
	EXPECT_DOUBLE_EQ(t->uni(), 30469.0 / 714025.0);
	double sum = 0, sum2 = 0;
	const int n = 20000;
	for (int i = 0; i < n; ++i) {
		const double g = t->gauss_noise();
		sum += g;
		sum2 += g * g;
	}
	EXPECT_NEAR(sum / n, 0.0, 0.03);
	// With the mean near 0, the root of the mean square approximates the standard deviation.
	EXPECT_NEAR(std::sqrt(sum2 / n), 1.0, 0.03);
}

namespace {

/// Heights of a tilted plane, h = gx * x + gy * y in world metres.
class plane_generator : public height_generator
{
public:
	// sample_spacing is the base-class member that compute_normals reads.
	plane_generator(double gx_, double gy_, double spacing) : gx(gx_), gy(gy_) { sample_spacing = spacing; }

	void compute_heights(int detail, const vector2t<int>& bl, const vector2t<int>& sz, float* dest, unsigned stride,
			     unsigned line_stride, bool) override
	{
		// Zero strides mean a dense block, matching the convention the terrain test above checks.
		stride = stride ? stride : 1;
		line_stride = line_stride ? line_stride : unsigned(sz.x) * stride;
		// The sample distance doubles per detail level: spacing 2 at detail -1 gives 1, at detail
		// 2 it gives 8.
		const double s = std::ldexp(sample_spacing, detail);
		for (int y = 0; y < sz.y; ++y)
			for (int x = 0; x < sz.x; ++x)
				dest[y * line_stride + x * stride] = float(gx * (bl.x + x) * s + gy * (bl.y + y) * s);
	}
	void get_min_max_height(double& minh, double& maxh) const override { minh = -1, maxh = 1; }

private:
	double gx, gy;
};

}

TEST(height_generator, normals_lean_against_the_slope)
{
	// Central differences over two samples against one sample distance: the slope counts
	// twice, at every detail.
	const struct {
		double gx, gy;
		int detail;
	} cases[] = {{0.0, 0.0, 0}, {0.5, 0.0, 0}, {0.0, -0.25, 2}, {0.3, 0.4, -1}};
	for (const auto& c : cases) {
		plane_generator g(c.gx, c.gy, 2.0);
		std::vector<vector3t<float>> n(6);
		// A 3 x 2 rectangle needs exactly the six normals allocated above.
		g.compute_normals(c.detail, {-2, 5}, {3, 2}, n.data());
		// For gx = 0.5 this is (-1, 0, 1) / sqrt(2), independent of detail and spacing.
		const vector3t<double> want = vector3t<double>(-2 * c.gx, -2 * c.gy, 1.0).normal();
		for (const auto& v : n) {
			EXPECT_NEAR(v.x, want.x, 1e-5);
			EXPECT_NEAR(v.y, want.y, 1e-5);
			EXPECT_NEAR(v.z, want.z, 1e-5);
		}
	}
}
