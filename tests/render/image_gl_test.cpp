// Large images: the grid of textures a picture is cut into and where drawing puts each
// tile, read back from the frame buffer.
#include "display_fixture.h"
#include "picture_fixture.h"

#include "foundation/error.h"
#include "render/image.h"
#include "render/texture.h"

using display_fixture::gl_test;
using display_fixture::read_pixel_2d;
using namespace picture_fixture;

namespace {

// Every pixel tells its position: red = x mod 256, green = y mod 256, blue from x / 256
// and y / 256.
std::array<uint8_t, 3> pattern(unsigned x, unsigned y)
{
	return {uint8_t(x), uint8_t(y), uint8_t(40 * (x / 256) + 10 * (y / 256) + 5)};
}

void write_pattern_png(const std::string& path, unsigned w, unsigned h)
{
	std::vector<uint8_t> px(size_t(w) * h * 3);
	for (unsigned y = 0; y < h; ++y)
		for (unsigned x = 0; x < w; ++x) {
			const auto c = pattern(x, y);
			std::copy(c.begin(), c.end(), px.begin() + long((size_t(y) * w + x) * 3));
		}
	write_png(path, w, h, png_kind::rgb, px);
}

// The colour of the 2D pixel (x, y), y down on the 1024 x 768 screen.
std::array<uint8_t, 3> at(int x, int y)
{
	const auto p = read_pixel_2d(x, y);
	return {p[0], p[1], p[2]};
}

class image_test : public gl_test
{
protected:
	scratch_folder dir;
};

} // namespace

TEST_F(image_test, grid_without_npot)
{
	write_pattern_png(dir.path("wide.png"), 1000, 300);
	write_pattern_png(dir.path("screen.png"), 1024, 768);
	write_pattern_png(dir.path("edge.png"), 257, 1);
	write_pattern_png(dir.path("tile.png"), 256, 256);
	npot_override npot(0);
	ASSERT_GE(texture::get_max_size(), 256u);
	struct row
	{
		const char* file;
		std::vector<unsigned> columns, rows;
	};
	const row rows[] = {
		{"wide.png", {256, 256, 256, 232}, {256, 44}},
		{"screen.png", {256, 256, 256, 256}, {256, 256, 256}},
		{"edge.png", {256, 1}, {1}},
		{"tile.png", {256}, {256}},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.file);
		const image img(dir.path(r.file));
		ASSERT_EQ(img.get_gridx(), r.columns.size());
		ASSERT_EQ(img.get_gridy(), r.rows.size());
		for (unsigned j = 0; j < img.get_gridy(); ++j)
			for (unsigned i = 0; i < img.get_gridx(); ++i) {
				const texture& t = img.get_texture(i, j);
				EXPECT_EQ(t.get_width(), r.columns[i]) << i << ", " << j;
				EXPECT_EQ(t.get_height(), r.rows[j]) << i << ", " << j;
				EXPECT_EQ(t.get_mapping(), texture::NEAREST);
				EXPECT_EQ(t.get_clamping(), texture::CLAMP);
			}
	}
}

TEST_F(image_test, one_texture_with_npot)
{
	write_pattern_png(dir.path("wide.png"), 1000, 300);
	npot_override npot(1);
	const image img(dir.path("wide.png"));
	EXPECT_EQ(img.get_gridx(), 1u);
	EXPECT_EQ(img.get_gridy(), 1u);
	EXPECT_EQ(img.get_texture(0, 0).get_gl_width(), 1000u);
	EXPECT_EQ(img.get_width(), 1000u);
	EXPECT_EQ(img.get_height(), 300u);
}

TEST_F(image_test, tiles_are_drawn_side_by_side)
{
	write_pattern_png(dir.path("wide.png"), 300, 280);
	write_pattern_png(dir.path("screen.png"), 1024, 768);
	npot_override npot(0);
	const image wide(dir.path("wide.png"));
	ASSERT_EQ(wide.get_gridx(), 2u);
	ASSERT_EQ(wide.get_gridy(), 2u);
	system::instance().prepare_2d_drawing();
	wide.draw(100, 50);
	// Picture pixels on both sides of every tile edge, and the corners.
	const std::pair<unsigned, unsigned> probes[] = {{0, 0}, {255, 0}, {256, 0}, {299, 0}, {0, 255},
							{0, 256}, {255, 255}, {256, 256}, {299, 279}, {150, 100}};
	for (const auto& [x, y] : probes)
		EXPECT_EQ(at(100 + int(x), 50 + int(y)), pattern(x, y)) << "picture pixel " << x << ", " << y;
	const std::array<uint8_t, 3> background{32, 64, 192};
	EXPECT_EQ(at(400, 100), background);
	EXPECT_EQ(at(200, 330), background);

	// The tile of row 1, column 2 of a 4 x 3 grid drawn at (100, 50) lands on (612, 306).
	glClear(GL_COLOR_BUFFER_BIT);
	const image screen(dir.path("screen.png"));
	ASSERT_EQ(screen.get_gridx(), 4u);
	ASSERT_EQ(screen.get_gridy(), 3u);
	screen.draw(100, 50);
	EXPECT_EQ(at(612, 306), pattern(512, 256));
	EXPECT_EQ(at(611, 305), pattern(511, 255));
	// Modulated by the colour.
	glClear(GL_COLOR_BUFFER_BIT);
	wide.draw(0, 0, colorf(0, 1, 0, 1));
	EXPECT_EQ(at(20, 30), (std::array<uint8_t, 3>{0, 30, 0}));
}

TEST_F(image_test, loading_failures_pass_on)
{
	write_jpeg(dir.path("pair.jpg"), 8, 8, std::vector<uint8_t>(8 * 8 * 3, 50));
	write_png(dir.path("pair.png"), 8, 4, png_kind::grey, std::vector<uint8_t>(8 * 4, 7));
	EXPECT_THROW(image(dir.path("missing.png")), file_read_error);
	EXPECT_THROW(image(dir.path("pair.jpg|png")), texture::texerror);
}
