// Primitive batches drawn in 2D and read back: the built-in setup each kind of batch picks,
// per-vertex colours, textures modulated by a colour or by vertex colours, and the client
// arrays left disabled.
#include "display_fixture.h"

#include "render/primitives.h"
#include "render/shader.h"
#include "render/texture.h"

using display_fixture::gl_test;
using display_fixture::read_pixel_2d;

namespace {

using v2 = vector2t<float>;
using v3 = vector3t<float>;
using rgba = std::array<uint8_t, 4>;

class primitives_gl : public gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		system::instance().prepare_2d_drawing();
	}
	void TearDown() override
	{
		EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "texture coordinate array left on";
		EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY)) << "colour array left on";
		EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY)) << "the vertex array stays on";
		for (unsigned idx : {glsl_shader_setup::idx_c_color, glsl_shader_setup::idx_ct_color}) {
			GLint on = 1;
			glGetVertexAttribiv(idx, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
			EXPECT_FALSE(on) << "colour attribute " << idx << " left on";
		}
		gl_test::TearDown();
	}
};

// A 2 x 2 texture: white, grey 128, red, green (row 0 first).
std::unique_ptr<texture> small_texture()
{
	const std::vector<uint8_t> px = {255, 255, 255, 255, 128, 128, 128, 255, 255, 0, 0, 255, 0, 255, 0, 255};
	return std::make_unique<texture>(px, 2, 2, GL_RGBA, texture::NEAREST, texture::REPEAT);
}

// A quad batch of per-vertex colours as two triangles of one colour each.
void set_triangle(primitives& p, unsigned first, v2 a, v2 b, v2 c, color col)
{
	p.vertices[first] = v3(a.x, a.y, 0);
	p.vertices[first + 1] = v3(b.x, b.y, 0);
	p.vertices[first + 2] = v3(c.x, c.y, 0);
	for (unsigned i = first; i < first + 3; ++i)
		p.colors[i] = col;
}

} // namespace

TEST_F(primitives_gl, shapes_in_a_uniform_colour)
{
	primitives::quad(v2(10, 20), v2(30, 40), colorf(1, 0, 0, 1)).render();
	EXPECT_EQ(glsl_program::get_used_program(), &glsl_shader_setup::default_opaque->get_program());
	primitives::triangle(v2(100, 100), v2(200, 100), v2(100, 200), colorf(0, 1, 0, 1)).render();
	primitives::rectangle(v2(300.5f, 300.5f), v2(340.5f, 320.5f), colorf(1, 1, 0, 1)).render();
	primitives::line(v2(500, 10.5f), v2(600, 10.5f), colorf(0, 0, 1, 1)).render();
	EXPECT_EQ(read_pixel_2d(20, 30), (rgba{255, 0, 0, 255}));
	EXPECT_EQ(read_pixel_2d(30, 30)[0], 32) << "the quad ends before x = 30";
	EXPECT_EQ(read_pixel_2d(120, 120), (rgba{0, 255, 0, 255}));
	EXPECT_NE(read_pixel_2d(190, 190), (rgba{0, 255, 0, 255})) << "beyond the hypotenuse";
	// The outline has its edges but not its inside.
	EXPECT_EQ(read_pixel_2d(320, 300), (rgba{255, 255, 0, 255}));
	EXPECT_EQ(read_pixel_2d(320, 310)[0], 32);
	EXPECT_EQ(read_pixel_2d(550, 10), (rgba{0, 0, 255, 255}));
}

TEST_F(primitives_gl, per_vertex_colours_use_default_col)
{
	primitives p(GL_TRIANGLES, 6);
	set_triangle(p, 0, v2(0, 0), v2(100, 0), v2(0, 100), color(255, 0, 255));
	set_triangle(p, 3, v2(200, 0), v2(300, 0), v2(200, 100), color(0, 255, 255));
	p.render();
	EXPECT_EQ(glsl_program::get_used_program(), &glsl_shader_setup::default_col->get_program());
	EXPECT_EQ(read_pixel_2d(20, 20), (rgba{255, 0, 255, 255}));
	EXPECT_EQ(read_pixel_2d(220, 20), (rgba{0, 255, 255, 255}));
	// A batch without vertex colours draws in its uniform colour.
	primitives q(GL_TRIANGLES, 3, colorf(1, 1, 1, 1));
	q.vertices = {v3(400, 0, 0), v3(500, 0, 0), v3(400, 100, 0)};
	q.render();
	EXPECT_EQ(read_pixel_2d(420, 20), (rgba{255, 255, 255, 255}));
}

TEST_F(primitives_gl, textured_batches)
{
	const auto t = small_texture();
	// Texture times a uniform colour (default_tex): the white texel shows the colour.
	primitives::textured_quad(v2(0, 0), v2(100, 100), *t, v2(0, 0), v2(1, 1), colorf(0, 0, 1, 1)).render();
	EXPECT_EQ(glsl_program::get_used_program(), &glsl_shader_setup::default_tex->get_program());
	EXPECT_EQ(read_pixel_2d(25, 25), (rgba{0, 0, 255, 255}));
	EXPECT_EQ(read_pixel_2d(75, 25), (rgba{0, 0, 128, 255}));
	EXPECT_EQ(read_pixel_2d(25, 75), (rgba{0, 0, 0, 255}));
	// Texture coordinates beyond 1 repeat a wrapping texture: 4 across, 2 down.
	primitives::textured_quad(v2(200, 0), v2(360, 80), *t, v2(0, 0), v2(4, 2), colorf(1, 1, 1, 1)).render();
	for (int i = 0; i < 4; ++i)
		for (int j = 0; j < 2; ++j) {
			EXPECT_EQ(read_pixel_2d(200 + 40 * i + 5, 40 * j + 5), (rgba{255, 255, 255, 255})) << i << ", " << j;
			EXPECT_EQ(read_pixel_2d(200 + 40 * i + 25, 40 * j + 25), (rgba{0, 255, 0, 255})) << i << ", " << j;
		}

	// Texture times vertex colours (default_coltex): col is not used.
	primitives tc(GL_QUADS, 4, *t);
	tc.col = colorf(0, 0, 0, 1);
	const v3 corners[4] = {v3(0, 200, 0), v3(100, 200, 0), v3(100, 300, 0), v3(0, 300, 0)};
	const v2 coords[4] = {v2(0, 0), v2(1, 0), v2(1, 1), v2(0, 1)};
	for (unsigned i = 0; i < 4; ++i) {
		tc.vertices[i] = corners[i];
		tc.texcoords[i] = coords[i];
		tc.colors[i] = color(255, 255, 0);
	}
	tc.render();
	EXPECT_EQ(glsl_program::get_used_program(), &glsl_shader_setup::default_coltex->get_program());
	EXPECT_EQ(read_pixel_2d(25, 225), (rgba{255, 255, 0, 255}));
	EXPECT_EQ(read_pixel_2d(75, 275), (rgba{0, 255, 0, 255}));
	GLint unit = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
	EXPECT_EQ(unit, GL_TEXTURE0);

	// Texture and uniform colour as a general batch.
	primitives tu(GL_QUADS, 4, colorf(1, 0, 0, 1), *t);
	for (unsigned i = 0; i < 4; ++i) {
		tu.vertices[i] = corners[i] + v3(200, 0, 0);
		tu.texcoords[i] = coords[i];
	}
	tu.render();
	EXPECT_EQ(read_pixel_2d(225, 225), (rgba{255, 0, 0, 255}));
	EXPECT_EQ(read_pixel_2d(275, 275), (rgba{0, 0, 0, 255}));
}

TEST_F(primitives_gl, plain_batch_uses_the_program_in_use)
{
	// With no program, the fixed-function pipeline reads the client colour array.
	glsl_program::use_fixed();
	glDisable(GL_TEXTURE_2D);
	primitives_plain p(GL_TRIANGLES, 3, true, false);
	p.vertices = {v3(0, 0, 0), v3(100, 0, 0), v3(0, 100, 0)};
	for (color& c : p.colors)
		c = color(10, 200, 30);
	p.render();
	glEnable(GL_TEXTURE_2D);
	EXPECT_EQ(read_pixel_2d(20, 20), (rgba{10, 200, 30, 255}));
	glsl_shader_setup::default_opaque->use();
}

TEST_F(primitives_gl, circle_and_cylinder_draw)
{
	primitives::circle(v2(500, 300), 50, colorf(1, 1, 1, 1)).render();
	primitives::circle(v2(100, 100), 0.2f, colorf(1, 1, 1, 1)).render(); // empty: draws nothing
	auto lit_near = [](int x, int y) {
		for (int dy = -2; dy <= 2; ++dy)
			for (int dx = -2; dx <= 2; ++dx)
				if (read_pixel_2d(x + dx, y + dy)[0] == 255)
					return true;
		return false;
	};
	EXPECT_TRUE(lit_near(500, 350)) << "the circle passes through (500, 350)";
	EXPECT_TRUE(lit_near(500, 250)) << "the circle passes through (500, 250)";
	EXPECT_TRUE(lit_near(550, 300)) << "the circle passes through (550, 300)";
	EXPECT_EQ(read_pixel_2d(500, 300)[0], 32) << "the centre stays empty";
	EXPECT_EQ(read_pixel_2d(100, 100)[0], 32);
	// A flat cone side (z0 = z1) is a ring between the two radii.
	const auto t = small_texture();
	glPushMatrix();
	glTranslatef(500, 400, 0);
	glDisable(GL_CULL_FACE);
	primitives::cylinder_z(100, 50, 0, 0, 1.0, *t, 1, 16, false).render();
	glEnable(GL_CULL_FACE);
	glPopMatrix();
	EXPECT_EQ(glsl_program::get_used_program(), &glsl_shader_setup::default_coltex->get_program());
	for (const auto& [x, y] : {std::pair{575, 400}, {425, 400}, {500, 475}, {500, 325}})
		EXPECT_NE(read_pixel_2d(x, y), (rgba{32, 64, 192, 255})) << "ring at " << x << ", " << y;
	EXPECT_EQ(read_pixel_2d(500, 400), (rgba{32, 64, 192, 255})) << "inside the ring";
	EXPECT_EQ(read_pixel_2d(500 + 110, 400), (rgba{32, 64, 192, 255})) << "outside the ring";
}
