// Vertex buffer objects (mapping rules, data read back, drawing from a buffer) and
// framebuffer objects (rendering into a texture, the viewport around bind and unbind).
#include "display_fixture.h"
#include "picture_fixture.h"

#include "render/framebufferobject.h"
#include "render/shader.h"
#include "render/texture.h"
#include "render/vertexbufferobject.h"

#include <cstring>

using display_fixture::gl_test;
using display_fixture::message_of;
using display_fixture::read_pixel;
using display_fixture::read_pixel_2d;
using display_fixture::read_texture;
using namespace picture_fixture;

namespace {

// Reads back the first size bytes of the store by binding v to target. The caller must pass the
// target that fits how v was made, GL_ELEMENT_ARRAY_BUFFER for an index buffer. The unbind leaves
// the binding at 0, which the later binding checks expect.
std::vector<uint8_t> buffer_content(const vertexbufferobject& v, GLenum target, unsigned size)
{
	std::vector<uint8_t> out(size);
	v.bind();
	glGetBufferSubData(target, 0, size, out.data());
	v.unbind();
	return out;
}

// The current viewport as x, y, width and height, used to compare the viewport before bind, while
// bound and after unbind.
std::array<GLint, 4> viewport()
{
	std::array<GLint, 4> v{};
	glGetIntegerv(GL_VIEWPORT, v.data());
	return v;
}

// Starts at -1 so a failed query cannot pass for the 0 that means nothing is bound.
GLint bound(GLenum what)
{
	GLint v = -1;
	glGetIntegerv(what, &v);
	return v;
}

using buffers = gl_test;

} // namespace

TEST_F(buffers, vbo_map_gives_writable_storage)
{
	vertexbufferobject v(false);
	// Null data gives 64 bytes of undefined storage; every byte is written through the mapping
	// before it is read back.
	v.init_data(64, nullptr, GL_STREAM_DRAW);
	EXPECT_EQ(v.get_size(), 64u);
	EXPECT_EQ(bound(GL_ARRAY_BUFFER_BINDING), 0) << "init_data leaves no buffer bound";
	auto* p = static_cast<uint8_t*>(v.map(GL_WRITE_ONLY));
	ASSERT_NE(p, nullptr);
	EXPECT_NE(bound(GL_ARRAY_BUFFER_BINDING), 0) << "a mapped buffer stays bound";
	// Byte i holds i * 3 truncated to 8 bits; byte 100, for example, holds 300 - 256 = 44.
	for (unsigned i = 0; i < 64; ++i)
		p[i] = uint8_t(i * 3);
	// A second map is refused and the first mapping stays valid.
	EXPECT_EQ(message_of([&] { v.map(GL_WRITE_ONLY); }), "vertex buffer object mapped twice");
	EXPECT_TRUE(v.is_mapped());
	// Writing through the first pointer after the refused second map shows the pointer is still
	// usable.
	p[63] = 200;
	v.unmap();
	EXPECT_EQ(bound(GL_ARRAY_BUFFER_BINDING), 0);
	std::vector<uint8_t> expect(64);
	for (unsigned i = 0; i < 64; ++i)
		expect[i] = uint8_t(i * 3);
	expect[63] = 200;
	EXPECT_EQ(buffer_content(v, GL_ARRAY_BUFFER, 64), expect);
	// After unmap the object is no longer mapped, so a second unmap throws.
	EXPECT_EQ(message_of([&] { v.unmap(); }), "vertex buffer object not mapped before unmap()");

	const uint8_t patch[4] = {9, 8, 7, 6};
	// Overwrites bytes 10 to 13 only; the other 60 bytes must keep the values written through the
	// mapping.
	v.init_sub_data(10, 4, patch);
	std::memcpy(expect.data() + 10, patch, 4);
	EXPECT_EQ(buffer_content(v, GL_ARRAY_BUFFER, 64), expect);
}

TEST_F(buffers, vbo_failures_and_destruction_while_mapped)
{
	{
		vertexbufferobject indices(true);
		const uint16_t data[3] = {1, 2, 3};
		indices.init_data(sizeof data, data, GL_STATIC_DRAW);
		// The three uint16_t values read back as six bytes in little-endian order.
		EXPECT_EQ(buffer_content(indices, GL_ELEMENT_ARRAY_BUFFER, 6),
			  (std::vector<uint8_t>{1, 0, 2, 0, 3, 0}));
		// The returned pointer is ignored; the buffer is still mapped when the scope ends.
		indices.map(GL_WRITE_ONLY);
		// Destroyed while mapped: unmapped first, no GL error.
	}
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
	EXPECT_EQ(bound(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);

	// A buffer without storage cannot be mapped.
	vertexbufferobject empty(false);
	EXPECT_EQ(message_of([&] { empty.map(GL_WRITE_ONLY); }), "vertex buffer object mapping failed");
	EXPECT_FALSE(empty.is_mapped());
	// Clears the error the refused map raised, so TearDown finds none pending.
	glGetError(); // the refused map left its GL error
	empty.unbind();

	// New storage ends the mapping: the buffer can be mapped again and unmapped cleanly.
	vertexbufferobject renewed(false);
	renewed.init_data(16, nullptr, GL_STREAM_DRAW);
	renewed.map(GL_WRITE_ONLY);
	// New 32-byte storage while mapped must end the mapping, which the next check confirms.
	renewed.init_data(32, nullptr, GL_STREAM_DRAW);
	EXPECT_FALSE(renewed.is_mapped());
	auto* p = static_cast<uint8_t*>(renewed.map(GL_WRITE_ONLY));
	ASSERT_NE(p, nullptr);
	// Byte 31 exists only in the new 32-byte store, so this shows the new mapping covers the new
	// size.
	p[31] = 77;
	renewed.unmap();
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
	EXPECT_EQ(buffer_content(renewed, GL_ARRAY_BUFFER, 32)[31], 77);
}

TEST_F(buffers, drawing_from_a_vbo)
{
	// Corners of the rectangle from (10, 10) to (60, 40) in 2D screen coordinates, three floats
	// per vertex.
	const GLfloat quad[] = {10, 10, 0, 60, 10, 0, 60, 40, 0, 10, 40, 0};
	vertexbufferobject v(false);
	v.init_data(sizeof quad, quad, GL_STATIC_DRAW);
	system::instance().prepare_2d_drawing();
	glsl_shader_setup::default_opaque->use();
	glsl_shader_setup::default_opaque->get_program().set_uniform(glsl_shader_setup::loc_o_color,
								      colorf(1, 1, 0, 1));
	v.bind();
	// With the buffer bound, the null pointer is offset 0 into the buffer, so the vertices come
	// from the VBO.
	glVertexPointer(3, GL_FLOAT, 0, nullptr);
	glDrawArrays(GL_QUADS, 0, 4);
	v.unbind();
	// (30, 20) lies inside the rectangle and (70, 20) lies to its right.
	const auto inside = read_pixel_2d(30, 20);
	const auto outside = read_pixel_2d(70, 20);
	EXPECT_EQ(inside, (std::array<uint8_t, 4>{255, 255, 0, 255}));
	// Outside the rectangle only the red channel is checked.
	EXPECT_NE(outside[0], 255);
}

TEST_F(buffers, fbo_renders_into_its_texture_and_restores_the_viewport)
{
	ASSERT_TRUE(framebufferobject::supported());
	// The second call must give the same answer, this time from the cached result.
	EXPECT_TRUE(framebufferobject::supported()) << "the cached answer";
	texture target(512, 512, GL_RGBA, texture::LINEAR, texture::CLAMP, true);
	framebufferobject fbo(target, true);
	EXPECT_EQ(bound(GL_FRAMEBUFFER_BINDING_EXT), 0) << "construction draws to the window again";
	const auto before = viewport();
	// Unbinding before any bind is refused with this message.
	EXPECT_EQ(message_of([&] { fbo.unbind(); }), "FBO unbind(): not bound yet!");

	fbo.bind();
	// While bound, the viewport covers the whole 512 x 512 texture.
	EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 512, 512}));
	EXPECT_EQ(message_of([&] { fbo.bind(); }), "FBO bind(): already bound!");
	glClearColor(0, 1, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	// Moves the clear colour away from green once the texture is cleared; the window pixel at
	// (700, 300) is later compared with this colour.
	glClearColor(32 / 255.0f, 64 / 255.0f, 192 / 255.0f, 1);
	// The right half red, drawn in normalized coordinates with a plain colour.
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	// x from 0 to 1 over the full height covers the right half of the target, texel columns 256 to
	// 511.
	const GLfloat half[] = {0, -1, 0, 1, -1, 0, 1, 1, 0, 0, 1, 0};
	glsl_shader_setup::default_opaque->use();
	glsl_shader_setup::default_opaque->get_program().set_uniform(glsl_shader_setup::loc_o_color, colorf(1, 0, 0, 1));
	glVertexPointer(3, GL_FLOAT, 0, half);
	// Culling is off only for this draw, so the quad's winding cannot discard it.
	glDisable(GL_CULL_FACE);
	glDrawArrays(GL_QUADS, 0, 4);
	glEnable(GL_CULL_FACE);
	glPopMatrix();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	fbo.unbind();

	EXPECT_EQ(viewport(), before);
	EXPECT_EQ(bound(GL_FRAMEBUFFER_BINDING_EXT), 0);
	// The window was not drawn into.
	EXPECT_EQ(read_pixel(700, 300), (std::array<uint8_t, 4>{32, 64, 192, 255}));
	const std::vector<uint8_t> texels = read_texture(target, GL_RGBA);
	ASSERT_EQ(texels.size(), 512u * 512 * 4);
	// Texel (x, y) starts at byte (y * 512 + x) * 4; texel (256, 10), for example, starts at (5120
	// + 256) * 4 = 21504.
	auto texel = [&](unsigned x, unsigned y) {
		const uint8_t* t = &texels[(y * 512 + x) * 4];
		return std::array<uint8_t, 4>{t[0], t[1], t[2], t[3]};
	};
	EXPECT_EQ(texel(100, 100), (std::array<uint8_t, 4>{0, 255, 0, 255}));
	EXPECT_EQ(texel(400, 400), (std::array<uint8_t, 4>{255, 0, 0, 255}));
	// Columns 255 and 256 lie on either side of x = 0 in device coordinates, so the edge falls
	// exactly at the middle.
	EXPECT_EQ(texel(255, 10), (std::array<uint8_t, 4>{0, 255, 0, 255}));
	EXPECT_EQ(texel(256, 10), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

TEST_F(buffers, fbo_without_depth_and_incomplete_targets)
{
	texture small(64, 32, GL_RGB, texture::NEAREST, texture::CLAMP, true);
	{
		framebufferobject fbo(small, false);
		fbo.bind();
		// The viewport follows the 64 x 32 size of this texture.
		EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 64, 32}));
		fbo.unbind();
	}
	// A texture without storage cannot be a render target; nothing stays bound.
	npot_override any_size(1);
	texture none(0, 0, GL_RGBA, texture::NEAREST, texture::CLAMP, true);
	// Construction throws on a target without storage, and the next two checks show it leaves no
	// framebuffer or renderbuffer bound.
	EXPECT_EQ(message_of([&] { framebufferobject fbo(none, true); }), "FBO initialization check failed");
	EXPECT_EQ(bound(GL_FRAMEBUFFER_BINDING_EXT), 0);
	EXPECT_EQ(bound(GL_RENDERBUFFER_BINDING_EXT), 0);
}

TEST(framebufferobject_reasons, status_texts)
{
	// 0x8CD8 and 0, which lies outside the listed range, both give "Unknown".
	const std::pair<int, const char*> rows[] = {
		{0x8CD6, "Attachment"},
		{0x8CD7, "Missing attachment"},
		{0x8CD8, "Unknown"},
		{0x8CD9, "Incorrect dimensions"},
		{0x8CDA, "Incorrect formats"},
		{0x8CDB, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT"},
		{0x8CDC, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT"},
		{0x8CDD, "GL_FRAMEBUFFER_UNSUPPORTED_EXT"},
		{0, "Unknown"},
	};
	// On failure, the status is printed in hex to identify the row.
	for (const auto& [status, text] : rows)
		EXPECT_STREQ(framebufferobject::init_failure_reason(status), text) << std::hex << status;
}
