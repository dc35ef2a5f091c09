// The 2D drawing forms of texture, read back from the frame buffer: where each form puts
// the picture's quadrants, that padded storage stays invisible, tiling, rotation and the
// colour that modulates the texels.
#include "display_fixture.h"
#include "picture_fixture.h"

#include "render/sdl_image.h"
#include "render/shader.h"
#include "render/texture.h"

#include <SDL.h>

#include <array>
#include <memory>

using display_fixture::gl_test;
using display_fixture::near;
using display_fixture::rgb_2d;
using namespace picture_fixture;

namespace {

using rgb3 = display_fixture::pixel_rgb;

const rgb3 red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
// The display's clear colour.
const rgb3 background{32, 64, 192};

// A w x h picture in four quadrants: red top left, green top right, blue bottom left, white
// bottom right, as a texture made from an SDL surface (padded to powers of two unless the
// GL takes any size).
std::unique_ptr<texture> quadrant_texture(unsigned w, unsigned h, texture::clamping_mode clamping = texture::CLAMP)
{
	std::vector<uint8_t> px(size_t(w) * h * 3);
	for (unsigned y = 0; y < h; ++y)
		for (unsigned x = 0; x < w; ++x) {
			const rgb3& c = y < h / 2 ? (x < w / 2 ? red : green) : (x < w / 2 ? blue : white);
			for (int k = 0; k < 3; ++k)
				px[(y * w + x) * 3 + k] = uint8_t(c[k]);
		}
	const surface_ptr s(SDL_CreateRGBSurfaceFrom(px.data(), int(w), int(h), 24, int(w * 3), SDL_SwapLE32(0xFF),
						     SDL_SwapLE32(0xFF00), SDL_SwapLE32(0xFF0000), 0));
	return std::make_unique<texture>(s.get(), 0, 0, w, h, texture::NEAREST, clamping);
}

class texture_draw : public gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		system::instance().prepare_2d_drawing();
	}
};

struct probe
{
	int x, y;
	rgb3 colour;
};

void expect_pixels(const std::vector<probe>& probes)
{
	for (const probe& p : probes)
		EXPECT_TRUE(near(rgb_2d(p.x, p.y), p.colour, 1)) << "at (" << p.x << ", " << p.y << ")";
}

} // namespace

TEST_F(texture_draw, own_size_shows_the_picture_but_not_its_padding)
{
	npot_override npot(0);
	const auto t = quadrant_texture(100, 60);
	ASSERT_EQ(t->get_gl_width(), 128u);
	ASSERT_EQ(t->get_gl_height(), 64u);
	t->draw(10, 20);
	expect_pixels({{35, 35, red}, {85, 35, green}, {35, 65, blue}, {85, 65, white},
		       {10, 20, red}, {109, 79, white},                 // first and last pixel
		       {110, 50, background}, {60, 80, background},     // just right of and below it
		       {9, 50, background}, {60, 19, background}});
	// Stretched to 200 x 120 at (200, 100).
	t->draw(200, 100, 200, 120);
	expect_pixels({{250, 130, red}, {350, 130, green}, {250, 190, blue}, {350, 190, white},
		       {399, 219, white}, {400, 150, background}, {300, 220, background}});
}

TEST_F(texture_draw, mirrored_forms)
{
	npot_override npot(0);
	const auto t = quadrant_texture(100, 60);
	t->draw_hm(10, 20);     // left to right
	t->draw_vm(210, 20);    // top to bottom
	t->draw_hm(410, 20, 200, 120);
	t->draw_vm(10, 200, 200, 120);
	expect_pixels({{35, 35, green}, {85, 35, red}, {35, 65, white}, {85, 65, blue},
		       {235, 35, blue}, {285, 35, white}, {235, 65, red}, {285, 65, green},
		       {460, 50, green}, {560, 50, red}, {460, 110, white}, {560, 110, blue},
		       {60, 230, blue}, {160, 230, white}, {60, 290, red}, {160, 290, green},
		       {110, 50, background}, {310, 50, background}});
}

TEST_F(texture_draw, subimage_stretches_a_texel_rectangle)
{
	npot_override npot(0);
	const auto t = quadrant_texture(100, 60);
	// The green quadrant alone, stretched to 40 x 40.
	t->draw_subimage(500, 100, 40, 40, 50, 0, 50, 30);
	expect_pixels({{500, 100, green}, {539, 139, green}, {520, 120, green}, {540, 120, background}});
	// The whole picture as a texel rectangle is the same as draw(x, y, w, h).
	t->draw_subimage(10, 300, 150, 90, 0, 0, 100, 60);
	t->draw(200, 300, 150, 90);
	for (int y = 300; y < 390; y += 7)
		for (int x = 0; x < 150; x += 7)
			ASSERT_EQ(rgb_2d(10 + x, y), rgb_2d(200 + x, y)) << "at (" << x << ", " << y << ") of the quad";
}

TEST_F(texture_draw, tiles_repeat_at_storage_size)
{
	// A 64 x 64 quadrant picture 4 times across and twice down.
	const auto t = quadrant_texture(64, 64, texture::REPEAT);
	t->draw_tiles(0, 0, 256, 128);
	for (int j = 0; j < 2; ++j)
		for (int i = 0; i < 4; ++i) {
			SCOPED_TRACE("tile " + std::to_string(i) + ", " + std::to_string(j));
			expect_pixels({{i * 64 + 16, j * 64 + 16, red}, {i * 64 + 48, j * 64 + 16, green},
				       {i * 64 + 16, j * 64 + 48, blue}, {i * 64 + 48, j * 64 + 48, white}});
		}
	expect_pixels({{256, 64, background}, {128, 128, background}});
}

TEST_F(texture_draw, rotation_turns_about_the_centre_clockwise)
{
	const auto t = quadrant_texture(64, 32);
	t->draw_rot(512, 384, 90.0);
	// The 64 x 32 picture turned a quarter clockwise: 32 wide and 64 high about (512, 384);
	// its top left (red) is now top right.
	expect_pixels({{520, 368, red}, {520, 400, green}, {504, 368, blue}, {504, 400, white},
		       {530, 384, background}, {512, 354, red}, {512, 350, background}});
	// Turning about texel (0, 0): the picture hangs from (200, 200) to the left.
	glClear(GL_COLOR_BUFFER_BIT);
	t->draw_rot(200, 200, 90.0, 0, 0);
	expect_pixels({{192, 216, red}, {192, 248, green}, {208, 216, background}});
	// The matrix is restored: an ordinary draw lands where it says.
	t->draw(700, 600);
	expect_pixels({{716, 608, red}, {763, 631, white}, {764, 608, background}});
	GLint mode = 0;
	glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &mode);
	EXPECT_EQ(mode, 2) << "2D mode pushes one model-view matrix; draw_rot must pop its own";
}

TEST_F(texture_draw, colour_modulates_the_texels)
{
	const auto t = quadrant_texture(64, 64);
	t->draw(0, 0, colorf(1, 0, 0, 1));
	t->draw(100, 0, colorf(1, 1, 1, 0.5f));
	expect_pixels({{48, 48, red}, {48, 16, {0, 0, 0}}, {16, 48, {0, 0, 0}},
		       // Half transparent over the background (blending is on).
		       {148, 48, {144, 160, 224}}, {116, 16, {144, 32, 96}}});
	// Drawing leaves the texture setup in use and unit 0 active with the texture bound.
	EXPECT_EQ(glsl_program::get_used_program(), &glsl_shader_setup::default_tex->get_program());
	GLint unit = 0, bound = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
	EXPECT_EQ(unit, GL_TEXTURE0);
	EXPECT_EQ(GLuint(bound), t->get_opengl_name());
	EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}
