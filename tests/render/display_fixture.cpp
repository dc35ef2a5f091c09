/*
 * Provides one shared GL window for the render tests. display() builds the process-wide system
 * once with the test data directory, records the first GL error after construction and warms up
 * the shader setups; a gtest environment destroys the instance after the last test. The read
 * helpers switch the pack alignment to 1 and restore the caller's value, and read_pixel_2d flips
 * 2D rows, counted from the top, to GL rows, counted from the bottom. gl_test clears the window
 * before each test, and afterwards fails on a pending GL error and leaves 2D drawing mode.
 */
#include "display_fixture.h"

#include "support/display_options.h"

#include "foundation/datadirs.h"
#include "render/shader.h"
#include "render/texture.h"

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace display_fixture {

namespace {

// The GL error read right after the system is constructed, before later calls can clear it;
// startup_gl_error returns it.
GLenum first_error = GL_NO_ERROR;

/// Closes the shared display after the last test, while gtest still reports failures.
class display_environment : public ::testing::Environment
{
public:
	void TearDown() override { system::destroy_instance(); }
};

// Registration runs during static initialization, so gtest owns the environment and calls its
// TearDown after every test has run.
[[maybe_unused]] ::testing::Environment* const environment =
	::testing::AddGlobalTestEnvironment(new display_environment);

/// One draw with the plain-colour setup. The software rasterizer compiles its code for the
/// first draw and keeps a few blocks from that code for good, which the leak checker
/// cannot trace back to the driver; they are made here, where the checker looks away.
void warm_up()
{
#if defined(__SANITIZE_ADDRESS__)
	__lsan::ScopedDisabler not_ours;
#endif
	const GLfloat v[] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
	glVertexPointer(3, GL_FLOAT, 0, v);
	// Draws one triangle with each of the four default setups, so each setup's first draw happens
	// here.
	for (const auto* setup : {glsl_shader_setup::default_opaque.get(), glsl_shader_setup::default_col.get(),
				  glsl_shader_setup::default_tex.get(), glsl_shader_setup::default_coltex.get()}) {
		setup->use();
		glDrawArrays(GL_TRIANGLES, 0, 3);
	}
	// Waits for the draws to finish, so the work they start happens inside the disabler's scope.
	glFinish();
	glsl_shader_setup::default_opaque->use();
	// Leaves the plain-colour setup active and erases the warm-up triangles before the first test.
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace

class system& display()
{
	// Only the first call builds the system; every later call returns the same instance.
	if (!system::instance_ptr()) {
		set_data_dir(KELVANE_TEST_DATA_DIR);
		register_display_options();
		auto* sys = new class system(1.0, 30500.0, window_w, window_h, false);
		// Read before set_res_2d and the warm-up draws, so it reflects construction alone.
		first_error = glGetError();
		sys->set_res_2d(1024, 768);
		system::create_instance(sys);
		warm_up();
	}
	return *system::instance_ptr();
}

GLenum startup_gl_error()
{
	display();
	return first_error;
}

std::array<uint8_t, 4> read_pixel(int x, int y)
{
	std::array<uint8_t, 4> p{};
	GLint pack = 4;
	// Saves the caller's pack alignment, then uses 1 so rows are tightly packed; the saved value
	// is put back after the read.
	glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
	glPixelStorei(GL_PACK_ALIGNMENT, pack);
	return p;
}

std::vector<uint8_t> read_window()
{
	std::vector<uint8_t> px(std::size_t(window_w) * window_h * 3);
	GLint pack = 4;
	glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, GLsizei(window_w), GLsizei(window_h), GL_RGB, GL_UNSIGNED_BYTE, px.data());
	glPixelStorei(GL_PACK_ALIGNMENT, pack);
	return px;
}

std::array<uint8_t, 4> read_pixel_2d(int x, int y)
{
	// GL rows count from the bottom, so 2D row 0 becomes GL row window_h - 1, the top row.
	return read_pixel(x, int(window_h) - 1 - y);
}

pixel_rgb rgb_2d(int x, int y)
{
	const auto p = read_pixel_2d(x, y);
	return {p[0], p[1], p[2]};
}

::testing::AssertionResult near(const pixel_rgb& got, const pixel_rgb& want, int tolerance)
{
	// Fails as soon as any channel differs by more than tolerance; for example, 250 against 255
	// fails with tolerance 4 and passes with 5.
	for (int i = 0; i < 3; ++i)
		if (std::abs(got[i] - want[i]) > tolerance)
			return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got[2]
							     << "), expected (" << want[0] << ", " << want[1] << ", "
							     << want[2] << ")";
	return ::testing::AssertionSuccess();
}

void fill_2d(float x, float y, float w, float h, const colorf& col)
{
	const GLfloat v[] = {x, y, 0, x + w, y, 0, x + w, y + h, 0, x, y + h, 0};
	glsl_shader_setup::default_opaque->use();
	glsl_shader_setup::default_opaque->get_program().set_uniform(glsl_shader_setup::loc_o_color, col);
	glVertexPointer(3, GL_FLOAT, 0, v);
	glDrawArrays(GL_QUADS, 0, 4);
}

unsigned bytes_per_pixel(GLenum format)
{
	switch (format) {
	case GL_RGBA: return 4;
	case GL_RGB: return 3;
	case GL_LUMINANCE_ALPHA: return 2;
	// Every format not listed counts as one byte per pixel.
	default: return 1;
	}
}

std::vector<uint8_t> read_texture(const texture& t, GLenum format, int level)
{
	// Binds the texture so the level queries and glGetTexImage read it; the size is queried per
	// level, so mip levels give their smaller sizes.
	t.set_gl_texture();
	GLint w = 0, h = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
	std::vector<uint8_t> texels(size_t(w) * size_t(h) * bytes_per_pixel(format));
	GLint pack = 4;
	glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, texels.data());
	glPixelStorei(GL_PACK_ALIGNMENT, pack);
	return texels;
}

std::string message_of(const std::function<void()>& f)
{
	try {
		f();
	} catch (const std::exception& e) {
		return e.what();
	}
	// Only std::exception is caught; any other exception propagates to the test.
	return "(no exception)";
}

void gl_test::SetUp()
{
	display();
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void gl_test::TearDown()
{
	// Catches any GL error a test leaves pending, so it is not blamed on the next test.
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the test left a GL error behind";
	// Leaves 2D mode if the test entered it, so the next test does not start in 2D mode.
	if (system::instance_ptr() && system::instance().is_2d_drawing())
		system::instance().unprepare_2d_drawing();
}

}
