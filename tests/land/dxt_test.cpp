// The DXT encoder the terrain textures are made with: blocks that decode close to their
// texels, and DDS files that the game's reader takes with their whole mipmap chain.
#include "common/dxt.h"

#include "render/texture.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

/// A texture without GL object, only to reach load_dds.
class dds_reader : public texture
{
public:
	dds_reader() = default;
};

using block = uint8_t[16][4];

int max_error(const block& a, const block& b, int channels)
{
	int e = 0;
	for (int i = 0; i < 16; ++i)
		for (int c = 0; c < channels; ++c)
			e = std::max(e, std::abs(int(a[i][c]) - int(b[i][c])));
	return e;
}

}

TEST(dxt, colour_blocks_decode_close_to_their_texels)
{
	block two{}, ramp{}, flat{}, mixed{};
	for (int i = 0; i < 16; ++i) {
		// Two colours exactly representable in 5:6:5.
		const bool left = i % 4 < 2;
		two[i][0] = left ? 255 : 0, two[i][1] = left ? 0 : 251, two[i][2] = left ? 8 : 255, two[i][3] = 255;
		// A gradient along one line in colour space: four levels leave up to a sixth of
		// its range.
		ramp[i][0] = uint8_t(40 + 12 * i), ramp[i][1] = uint8_t(90 + 6 * i), ramp[i][2] = uint8_t(200 - 9 * i);
		ramp[i][3] = 255;
		flat[i][0] = 123, flat[i][1] = 45, flat[i][2] = 67, flat[i][3] = 255;
		// Grass-like noise.
		mixed[i][0] = uint8_t(70 + (i * 37) % 30), mixed[i][1] = uint8_t(100 + (i * 53) % 40);
		mixed[i][2] = uint8_t(40 + (i * 29) % 20), mixed[i][3] = 255;
	}
	const struct {
		const char* what;
		const block* texels;
		int tolerance;
	} cases[] = {{"two colours", &two, 0}, {"ramp", &ramp, 31}, {"one colour", &flat, 4}, {"noise", &mixed, 20}};
	for (const auto& c : cases) {
		uint8_t packed[8];
		compress_dxt1_block(*c.texels, packed);
		block back{};
		decompress_dxt1_block(packed, back);
		EXPECT_LE(max_error(*c.texels, back, 3), c.tolerance) << c.what;
		// Four-colour mode: the first endpoint above the second, or both equal.
		EXPECT_GE(packed[0] | packed[1] << 8, packed[2] | packed[3] << 8) << c.what;
	}
}

TEST(dxt, alpha_blocks_keep_eight_levels_between_their_extremes)
{
	block texels{};
	for (int i = 0; i < 16; ++i) {
		texels[i][0] = texels[i][1] = texels[i][2] = 128;
		texels[i][3] = uint8_t(17 * i);
	}
	uint8_t packed[16];
	compress_dxt5_block(texels, packed);
	block back{};
	decompress_dxt5_block(packed, back);
	EXPECT_EQ(back[0][3], 0);
	EXPECT_EQ(back[15][3], 255);
	for (int i = 0; i < 16; ++i)
		EXPECT_NEAR(back[i][3], texels[i][3], 255 / 14 + 1) << i;
	EXPECT_LE(max_error(texels, back, 3), 4);
}

TEST(dxt, dds_files_carry_every_mipmap_level)
{
	scratch_folder dir;
	raster picture(16, 4, 3);
	for (unsigned y = 0; y < 4; ++y)
		for (unsigned x = 0; x < 16; ++x)
			picture.at(x, y)[0] = uint8_t(16 * x), picture.at(x, y)[1] = uint8_t(4 * x), picture.at(x, y)[2] = 90;
	for (bool alpha : {false, true}) {
		const std::string name = dir.path(alpha ? "a.dds" : "c.dds");
		write_dds(name, picture, alpha);
		dds_reader r;
		texture::dds_data dd;
		r.load_dds(name, dd);
		EXPECT_EQ(dd.width, 16u);
		EXPECT_EQ(dd.height, 4u);
		EXPECT_EQ(dd.num_mipmaps, 5u) << "16 x 4 down to 1 x 1";
		EXPECT_EQ(dd.format, alpha ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
		// Blocks of levels 16 x 4, 8 x 2, 4 x 1, 2 x 1, 1 x 1: 4 + 2 + 1 + 1 + 1.
		EXPECT_EQ(dd.pixels.size(), 9u * (alpha ? 16 : 8));
		// The first block decodes to the picture's first four columns.
		block back{};
		decompress_dxt1_block(dd.pixels.data() + (alpha ? 8 : 0), back);
		for (int i = 0; i < 16; ++i)
			EXPECT_NEAR(back[i][0], 16 * (i % 4), 9) << i;
	}
	EXPECT_THROW(write_dds(dir.path("odd.dds"), raster(12, 4, 3), false), tool_error);
}
