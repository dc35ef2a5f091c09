#include "display_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "render/shader.h"

namespace display_fixture {

namespace {

GLenum first_error = GL_NO_ERROR;

/// Closes the shared display after the last test, while gtest still reports failures.
class display_environment : public ::testing::Environment
{
public:
	void TearDown() override { system::destroy_instance(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
	::testing::AddGlobalTestEnvironment(new display_environment);

} // namespace

void register_options()
{
	cfg& c = cfg::instance();
	for (const char* name : {"use_multisampling", "vsync", "use_compressed_textures", "use_ani_filtering"})
		c.register_option(name, false);
	for (const char* name : {"hint_multisampling", "hint_fog", "hint_mipmap", "hint_texture_compression",
				 "multisampling_level"})
		c.register_option(name, 0);
	c.register_option("anisotropic_level", 1.0f);
}

class system& display()
{
	if (!system::instance_ptr()) {
		set_data_dir(KELVANE_TEST_DATA_DIR);
		register_options();
		auto* sys = new class system(1.0, 30500.0, window_w, window_h, false);
		first_error = glGetError();
		sys->set_res_2d(1024, 768);
		system::create_instance(sys);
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
	glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
	glPixelStorei(GL_PACK_ALIGNMENT, pack);
	return p;
}

void gl_test::SetUp()
{
	display();
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void gl_test::TearDown()
{
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the test left a GL error behind";
	if (system::instance_ptr() && system::instance().is_2d_drawing())
		system::instance().unprepare_2d_drawing();
}

}
