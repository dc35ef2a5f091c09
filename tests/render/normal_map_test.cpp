// Normal maps from height bytes: the encoded normal of one texel for given neighbours.
#include "render/texture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

/// A 4 x 4 height picture, flat at `base`, with the four neighbours of texel (1, 1) set.
std::vector<uint8_t> neighbours(uint8_t left, uint8_t right, uint8_t up, uint8_t down, uint8_t base = 100)
{
	std::vector<uint8_t> h(16, base);
	h[1 * 4 + 0] = left;
	h[1 * 4 + 2] = right;
	h[0 * 4 + 1] = up;    // previous row
	h[2 * 4 + 1] = down;  // next row
	return h;
}

std::array<int, 3> texel(const std::vector<uint8_t>& n, unsigned w, unsigned x, unsigned y, unsigned bpp = 3)
{
	const uint8_t* p = &n[(y * w + x) * bpp];
	return {p[0], p[1], p[2]};
}

struct normal_case
{
	const char* what;
	std::vector<uint8_t> heights;
	float detailh;
	std::array<int, 3> expected;
};

TEST(normal_map, encoded_normal_of_one_texel)
{
	const normal_case cases[] = {
		{"flat", std::vector<uint8_t>(16, 77), 1.0f, {128, 128, 255}},
		{"left 0, right 255", neighbours(0, 255, 100, 100), 1.0f, {38, 128, 217}},
		{"next row 255, previous row 0", neighbours(100, 100, 0, 255), 1.0f, {128, 217, 217}},
		{"dx 10, dy -20", neighbours(110, 100, 120, 100), 1.0f, {132, 118, 254}},
		{"steeper with detailh 2", neighbours(0, 255, 100, 100), 2.0f, {14, 128, 184}},
		{"detailh 0 is no relief at all", neighbours(0, 255, 0, 255), 0.0f, {128, 128, 255}},
	};
	for (const auto& c : cases)
		EXPECT_EQ(texel(texture::make_normals(c.heights, 4, 4, c.detailh), 4, 1, 1), c.expected) << c.what;
}

TEST(normal_map, neighbours_wrap_around_the_edges)
{
	// Column 0's left neighbour is the last column; row 0's previous row is the last row.
	std::vector<uint8_t> h(16, 100);
	h[0 * 4 + 3] = 0;    // left of (0, 0), across the edge
	h[0 * 4 + 1] = 255;  // right of (0, 0)
	EXPECT_EQ(texel(texture::make_normals(h, 4, 4, 1.0f), 4, 0, 0), (std::array<int, 3>{38, 128, 217}));
	std::vector<uint8_t> v(16, 100);
	v[3 * 4 + 0] = 0;    // above (0, 0), across the edge
	v[1 * 4 + 0] = 255;  // below (0, 0)
	EXPECT_EQ(texel(texture::make_normals(v, 4, 4, 1.0f), 4, 0, 0), (std::array<int, 3>{128, 217, 217}));
}

TEST(normal_map, single_texel_compares_with_itself)
{
	EXPECT_EQ(texture::make_normals({200}, 1, 1, 1.0f), (std::vector<uint8_t>{128, 128, 255}));
}

TEST(normal_map, alpha_variant_copies_the_alpha_byte)
{
	std::vector<uint8_t> ha;
	for (uint8_t v : neighbours(0, 255, 100, 100)) {
		ha.push_back(v);
		ha.push_back(7);
	}
	ha[(1 * 4 + 1) * 2 + 1] = 99;
	const auto n = texture::make_normals_with_alpha(ha, 4, 4, 1.0f);
	ASSERT_EQ(n.size(), 64u);
	EXPECT_EQ(texel(n, 4, 1, 1, 4), (std::array<int, 3>{38, 128, 217}));
	EXPECT_EQ(n[(1 * 4 + 1) * 4 + 3], 99);
	EXPECT_EQ(n[3], 7);
}

TEST(normal_map, no_byte_is_ever_zero)
{
	std::vector<uint8_t> h(64);
	for (unsigned i = 0; i < h.size(); ++i)
		h[i] = uint8_t((i * 97) & 0xFF);
	for (uint8_t b : texture::make_normals(h, 8, 8, 0.1f))
		EXPECT_NE(b, 0);
}

TEST(normal_map, a_short_height_buffer_is_refused)
{
	EXPECT_THROW(texture::make_normals(std::vector<uint8_t>(15), 4, 4, 1.0f), texture::texerror);
	EXPECT_THROW(texture::make_normals_with_alpha(std::vector<uint8_t>(16), 4, 4, 1.0f), texture::texerror);
}

} // namespace
