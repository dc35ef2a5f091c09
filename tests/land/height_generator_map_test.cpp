#include "land/height_generator_map.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"

#include "render/picture_fixture.h"
#include "support/exception_text.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using picture_fixture::png_kind;

/// A data folder with a map description, its height picture and the colour pictures; the
/// data directory points at it while the fixture lives.
class map_folder : public ::testing::Test
{
protected:
	// A 32 x 24 picture of palette indices, top row first; 1000 m per pixel. The top row
	// starts with the indices 0, 128 and 255.
	static constexpr unsigned w = 32, h = 24;
	const std::vector<uint8_t> indices = [] {
		std::vector<uint8_t> v(w * h);
		for (unsigned i = 0; i < v.size(); ++i)
			v[i] = uint8_t((i % w) * 7 + (i / w) * 13 + 100);
		v[0] = 0, v[1] = 128, v[2] = 255;
		return v;
	}();

	void SetUp() override
	{
		std::filesystem::create_directories(dir.path("maps"));
		std::filesystem::create_directories(dir.path("textures"));
		dir.write("maps/map.xml", "<ovix-map><topology realwidth=\"32000\" realoffsetx=\"-2500\" "
					  "realoffsety=\"3700\" heights=\"heights.png\"/></ovix-map>");
		picture_fixture::write_png(dir.path("maps/heights.png"), w, h, png_kind::palette, indices,
					   picture_fixture::grey_ramp_palette());
		// Colour picture k is one colour: (10 k, 20 k, 30 k).
		const char* names[] = {"tex_stone", "tex_sand", "tex_mud", "tex_grass", "tex_grass2", "tex_grass3",
				       "tex_grass4", "tex_grass5"};
		for (unsigned k = 0; k < 8; ++k) {
			std::vector<uint8_t> rgb;
			for (unsigned i = 0; i < 4 * 4; ++i)
				rgb.insert(rgb.end(), {uint8_t(10 * k), uint8_t(20 * k), uint8_t(30 * k)});
			write_colour(names[k], rgb);
		}
		set_data_dir(dir.dir());
	}
	void TearDown() override { set_data_dir(KELVANE_TEST_DATA_DIR); }

	void write_colour(const char* name, const std::vector<uint8_t>& pixels)
	{
		picture_fixture::write_jpeg(dir.path(std::string("textures/") + name + ".jpg"), 4, 4, pixels);
	}

	scratch_folder dir;
};

}

TEST_F(map_folder, reads_heights_from_the_palette_indices)
{
	height_generator_map m("map.xml");
	// Index i is (i - 128) * 4 m; the picture's top row is the northern row.
	const bivector<float>& hs = m.get_heights();
	ASSERT_EQ(hs.get_size(), vector2t<int>(w, h));
	for (unsigned r = 0; r < h; ++r)
		for (unsigned c = 0; c < w; ++c)
			ASSERT_EQ(hs.at(int(c), int(h - 1 - r)), (float(indices[r * w + c]) - 128) * 4) << c << ", " << r;
	EXPECT_EQ(hs.at(0, h - 1), -512.0f);
	EXPECT_EQ(hs.at(1, h - 1), 0.0f);
	EXPECT_EQ(hs.at(2, h - 1), 508.0f);
	// 1000 m per pixel: the offset truncated towards zero, 128 samples per pixel at detail 0.
	EXPECT_EQ(m.get_pixel_offset(), vector2t<int>(-2, 3));
	EXPECT_DOUBLE_EQ(m.get_sample_spacing(), 1000.0 / 128);
	EXPECT_EQ(m.get_log2_color_res_factor(), 0u);
	double lo = 0, hi = 0;
	m.get_min_max_height(lo, hi);
	EXPECT_EQ(lo, -1024.0);
	EXPECT_EQ(hi, 1024.0);
	// Detail 7 is the picture unchanged, addressed from the offset.
	EXPECT_EQ(m.generate_patch(7, {-2, 3}, {int(w), int(h)}).data(), hs.data());
}

TEST_F(map_folder, refines_with_the_noise_map_of_each_detail)
{
	height_generator_map m("map.xml");
	// The ten noise maps as the generator makes them: Gaussian noise of amplitude 2^i
	// from one generator with seed 0, map after map.
	random_generator rnd(0);
	std::vector<bivector<float>> noise;
	for (int i = 0; i < 10; ++i) {
		noise.emplace_back(vector2t<int>(256, 256));
		noise.back().add_gauss_noise(float(1 << i), rnd);
	}
	// At detail 6 the even samples keep the picture's values plus the noise of map 9.
	const vector2t<int> bl(3, 8), sz(5, 3);
	const bivector<float> fine = m.generate_patch(6, bl * 2, sz * 2);
	const bivector<float> coarse = m.generate_patch(7, bl, sz);
	for (int y = 0; y < sz.y; ++y)
		for (int x = 0; x < sz.x; ++x)
			EXPECT_EQ(fine.at(2 * x, 2 * y), coarse.at(x, y) + noise[9].at((2 * (bl.x + x)) & 255, (2 * (bl.y + y)) & 255))
				<< x << ", " << y;
}

TEST_F(map_folder, a_sample_has_the_same_height_in_any_rectangle)
{
	height_generator_map m("map.xml");
	for (int detail : {5, 0, -3}) {
		const int f = 1 << (7 - detail);
		// Well inside the picture: the coarser levels read a margin around the rectangle.
		const vector2t<int> big_bl(6 * f + 3, 11 * f + 5), big_sz(40, 30);
		const bivector<float> big = m.generate_patch(detail, big_bl, big_sz);
		for (const vector2t<int>& off : {vector2t<int>(0, 0), vector2t<int>(1, 2), vector2t<int>(4, 1)}) {
			const bivector<float> small = m.generate_patch(detail, big_bl + off, {3, 2});
			for (int y = 0; y < 2; ++y)
				for (int x = 0; x < 3; ++x)
					EXPECT_EQ(small.at(x, y), big.at(off.x + x, off.y + y)) << "detail " << detail;
		}
	}
}

TEST_F(map_folder, refuses_details_it_has_no_noise_for_and_areas_off_the_picture)
{
	height_generator_map m("map.xml");
	for (int detail : {8, -4})
		EXPECT_EQ(exception_text<error>([&] { m.generate_patch(detail, {0, 0}, {1, 1}); }),
			  "Ovix error: invalid detail level requested");
	EXPECT_THROW(m.generate_patch(7, {-3, 3}, {2, 2}), std::invalid_argument);
	EXPECT_THROW(m.generate_patch(4, {-16, 24}, {2, 2}), std::invalid_argument) << "the margin of the coarser levels";
}

TEST_F(map_folder, a_height_picture_must_be_paletted_with_256_entries)
{
	const std::string msg = "Ovix error: coastmap: image is no greyscale 8bpp paletted image, in map.xml";
	std::vector<uint8_t> few(indices.size());
	for (size_t i = 0; i < few.size(); ++i)
		few[i] = indices[i] % 16;
	picture_fixture::write_png(dir.path("maps/heights.png"), w, h, png_kind::palette, few,
				   std::vector<picture_fixture::rgb>(16, {1, 2, 3}));
	EXPECT_EQ(exception_text<error>([] { height_generator_map("map.xml"); }), msg) << "16 colours";
	picture_fixture::write_png(dir.path("maps/heights.png"), w, h, png_kind::rgb, std::vector<uint8_t>(w * h * 3, 9));
	EXPECT_EQ(exception_text<error>([] { height_generator_map("map.xml"); }), msg) << "true colour";
}

TEST_F(map_folder, refuses_a_width_or_an_offset_that_places_no_picture)
{
	const char* const topologies[] = {
		"realwidth=\"0\" realoffsetx=\"-2500\" realoffsety=\"3700\"",
		"realoffsetx=\"-2500\" realoffsety=\"3700\"",
		"realwidth=\"-32000\" realoffsetx=\"0\" realoffsety=\"0\"",
		"realwidth=\"nan\" realoffsetx=\"0\" realoffsety=\"0\"",
		"realwidth=\"inf\" realoffsetx=\"0\" realoffsety=\"0\"",
		"realwidth=\"1e-300\" realoffsetx=\"-2500\" realoffsety=\"3700\"",
		"realwidth=\"32000\" realoffsetx=\"0\" realoffsety=\"1e15\"",
	};
	for (const char* topology : topologies) {
		dir.write("maps/map.xml",
			  std::string("<ovix-map><topology ") + topology + " heights=\"heights.png\"/></ovix-map>");
		EXPECT_EQ(exception_text<error>([] { height_generator_map("map.xml"); }),
			  "Ovix error: height map map.xml: realwidth must be a positive number of metres and the offset lie "
			  "within 1048576 pixels of the origin")
			<< topology;
	}
}

TEST_F(map_folder, a_colour_picture_must_have_three_bytes_per_pixel)
{
	// Pictures are recognised by their content, whatever the name says.
	picture_fixture::write_png(dir.path("textures/tex_mud.jpg"), 4, 4, png_kind::rgba, std::vector<uint8_t>(64, 90));
	EXPECT_EQ(exception_text<error>([] { height_generator_map("map.xml"); }), "Ovix error: color bpp != 3");
}

TEST_F(map_folder, the_colour_pictures_must_share_one_size)
{
	picture_fixture::write_jpeg(dir.path("textures/tex_grass4.jpg"), 2, 2, std::vector<uint8_t>(12, 90));
	EXPECT_EQ(exception_text<error>([] { height_generator_map("map.xml"); }),
		  "Ovix error: height map colour picture tex_grass4.jpg differs in size from tex_stone.jpg");
}

TEST_F(map_folder, colours_blend_the_pictures_of_neighbouring_height_bands)
{
	height_generator_map m("map.xml");
	// Detail 7 at the first three pixels of the top row.
	const struct {
		vector2t<int> sample;
		uint8_t r, g, b;
	} cases[] = {
		{{-2, 26}, 0, 0, 0},		// -512 m: f = 0, picture 0
		{{-1, 26}, 35, 70, 105},	// 0 m: f = 3.5, half picture 3, half picture 4
		{{0, 26}, 69, 139, 209},	// 508 m: f = 6.97, mostly picture 7
	};
	for (const auto& c : cases) {
		uint8_t rgb[3] = {};
		m.compute_colors(7, c.sample, {1, 1}, rgb);
		EXPECT_NEAR(rgb[0], c.r, 1) << c.sample;
		EXPECT_NEAR(rgb[1], c.g, 1) << c.sample;
		EXPECT_NEAR(rgb[2], c.b, 1) << c.sample;
	}
}

TEST(height_generator_map_colours, each_band_of_128_m_has_its_colour)
{
	const struct {
		float h;
		uint8_t r, g, b;
	} cases[] = {
		{-512, 32, 32, 32}, {-385, 32, 32, 32}, {-384, 48, 48, 48}, {-1, 64, 64, 96}, {0, 220, 180, 128},
		{200, 64, 220, 64}, {383, 180, 220, 64}, {511, 180, 180, 180},
		{-900, 32, 32, 32}, {512, 180, 180, 180}, {3000, 180, 180, 180},	// outside: the nearest band
	};
	for (const auto& c : cases) {
		uint8_t rgb[3] = {};
		height_generator_map::gen_col(c.h, rgb);
		EXPECT_EQ(rgb[0], c.r) << c.h;
		EXPECT_EQ(rgb[1], c.g) << c.h;
		EXPECT_EQ(rgb[2], c.b) << c.h;
	}
}
