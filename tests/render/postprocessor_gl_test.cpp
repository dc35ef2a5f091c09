// Post-processing under a real window: with no effect the scene reaches the window as drawn;
// bloom and HDR spread a bright spot into its surroundings; the render targets, the shader
// files and the order of the per-frame calls.
#include "display_fixture.h"
#include "font_fixture.h"
#include "picture_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "render/postprocessor.h"
#include "render/shader.h"
#include "render/texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using display_fixture::fill_2d;
using display_fixture::read_pixel_2d;

namespace {

/// The red byte of the 2D pixel (x, y), y down.
int red_at(int x, int y)
{
	// Index 0 of the read-back pixel is red.
	return read_pixel_2d(x, y)[0];
}

// The bright square of the test scene: 40 x 40 around the screen centre.
constexpr int spot_x = 492, spot_y = 364, spot_size = 40;

class postprocessor_gl : public display_fixture::gl_test
{
protected:
	// Both options start each test at 0, and the background is made only after the GL fixture is
	// up.
	void SetUp() override
	{
		gl_test::SetUp();
		black.emplace(0.0f, 0.0f, 0.0f);
		cfg& c = cfg::instance();
		c.register_option("postprocessing", 0);
		c.register_option("sfx_quality", 0);
	}
	void TearDown() override
	{
		// The options go back to 0 so later tests do not inherit a mode, and the background goes
		// before the GL fixture is torn down.
		cfg::instance().register_option("postprocessing", 0);
		cfg::instance().register_option("sfx_quality", 0);
		black.reset();
		gl_test::TearDown();
	}

	// The options are set before construction, since the tests expect the new postprocessor to
	// follow them.
	static std::unique_ptr<postprocessor> make(int mode, int quality)
	{
		cfg::instance().set("postprocessing", mode);
		cfg::instance().set("sfx_quality", quality);
		return std::make_unique<postprocessor>();
	}

	/// One frame: the scene is a black screen (or a dim grey one) with the bright square,
	/// drawn between render2texture and process.
	static void frame(postprocessor& pp, const colorf& spot, const colorf& ground = colorf(0, 0, 0, 1))
	{
		class system& sys = system::instance();
		// The scene is drawn between render2texture and process; frame_calls_must_pair shows that
		// this order is enforced.
		pp.render2texture();
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		sys.prepare_2d_drawing();
		fill_2d(0, 0, 1024, 768, ground);
		fill_2d(spot_x, spot_y, spot_size, spot_size, spot);
		sys.unprepare_2d_drawing();
		pp.process();
		// Leaves the model-view matrix current for whatever is drawn next.
		glMatrixMode(GL_MODELVIEW);
	}

	std::optional<font_fixture::background> black;
};

} // namespace

TEST_F(postprocessor_gl, without_an_effect_the_scene_passes_through_unchanged)
{
	// Modes 0, 3 and −1 all switch neither bloom nor HDR on.
	for (int mode : {0, 3, -1}) {
		const auto pp = make(mode, 1);
		EXPECT_FALSE(postprocessor::bloom_enabled || postprocessor::hdr_enabled) << mode;
		EXPECT_EQ(pp->get_scene_tex(), nullptr) << "no render targets are made";
		frame(*pp, colorf(1, 1, 1, 1));
		EXPECT_EQ(red_at(spot_x + 20, spot_y + 20), 255);
		// The pixel just left of the spot stays black.
		EXPECT_EQ(red_at(spot_x - 1, spot_y + 20), 0) << "not one pixel spreads";
		EXPECT_EQ(red_at(spot_x + spot_size, spot_y + 20), 0);
	}
}

TEST_F(postprocessor_gl, bloom_spreads_a_bright_spot)
{
	int reach[2] = {0, 0};
	// Quality 0 and 1 are run alike, and the glow 7 pixels left of the spot is kept for
	// comparison.
	for (int quality : {0, 1}) {
		SCOPED_TRACE(quality);
		const auto pp = make(1, quality);
		ASSERT_TRUE(postprocessor::bloom_enabled);
		EXPECT_EQ(postprocessor::use_hqsfx, quality > 0);
		frame(*pp, colorf(1, 1, 1, 1));
		EXPECT_GT(red_at(spot_x + 20, spot_y + 20), 250) << "the spot itself";
		EXPECT_GT(red_at(spot_x - 3, spot_y + 20), 40) << "glow left of the spot";
		EXPECT_GT(red_at(spot_x + 20, spot_y + spot_size + 3), 40) << "glow below the spot";
		EXPECT_LT(red_at(100, 100), 3) << "far away it stays black";
		reach[quality] = red_at(spot_x - 7, spot_y + 20);
	}
	// At that distance the higher quality must be brighter by more than 20.
	EXPECT_GT(reach[1], reach[0] + 20) << "the blur passes widen the glow";
}

TEST_F(postprocessor_gl, bloom_leaves_a_dim_scene_as_it_is)
{
	const auto pp = make(1, 1);
	// A grey of 0.1 shows as about 26, and with nothing bright enough to bloom every probe keeps
	// that value.
	frame(*pp, colorf(0.1f, 0.1f, 0.1f, 1), colorf(0.1f, 0.1f, 0.1f, 1));
	for (int x : {10, 300, 512, 1000})
		EXPECT_NEAR(red_at(x, 384), 26, 3) << x;
}

TEST_F(postprocessor_gl, hdr_renders_the_scene_in_half_floats_and_makes_overbright_glow)
{
	const auto pp = make(2, 1);
	ASSERT_TRUE(postprocessor::hdr_enabled);
	ASSERT_NE(pp->get_scene_tex(), nullptr);
	// Both the format the texture object reports and the internal format GL actually stored must
	// be half-float RGB.
	EXPECT_EQ(pp->get_scene_tex()->get_format(), GL_RGB16F_ARB);
	glBindTexture(GL_TEXTURE_2D, pp->get_scene_tex()->get_opengl_name());
	GLint stored = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &stored);
	glBindTexture(GL_TEXTURE_2D, 0);
	EXPECT_EQ(stored, GL_RGB16F_ARB);

	// A spot four times brighter than the screen can show.
	frame(*pp, colorf(4, 4, 4, 1));
	// Four times full brightness is clamped to 255 on the screen, yet it still glows outward.
	EXPECT_EQ(red_at(spot_x + 20, spot_y + 20), 255);
	EXPECT_GT(red_at(spot_x - 6, spot_y + 20), 20) << "glow left of the spot";
	EXPECT_LT(red_at(100, 100), 3);

	// A spot just at full brightness barely passes the bright-pass.
	frame(*pp, colorf(0.5f, 0.5f, 0.5f, 1));
	// A grey of 0.5 shows as about 128 and produces no glow at all.
	EXPECT_EQ(red_at(spot_x - 6, spot_y + 20), 0) << "no glow from ordinary brightness";
	EXPECT_NEAR(red_at(spot_x + 20, spot_y + 20), 128, 2);
}

TEST_F(postprocessor_gl, levels_halve_the_window_size)
{
	const auto pp = make(1, 0);
	EXPECT_EQ(pp->get_scene_tex()->get_format(), GL_RGB);
	// Each level halves the one before, from the 1024 × 768 window down to 128 × 96 at level 3.
	const unsigned sizes[4][2] = {{1024, 768}, {512, 384}, {256, 192}, {128, 96}};
	for (unsigned k = 0; k < postprocessor::nr_of_levels; ++k) {
		EXPECT_EQ(pp->get_pass_tex(k)->get_width(), sizes[k][0]) << k;
		EXPECT_EQ(pp->get_pass_tex(k)->get_height(), sizes[k][1]) << k;
	}
}

TEST_F(postprocessor_gl, frame_calls_must_pair)
{
	const auto pp = make(1, 0);
	EXPECT_THROW(pp->process(), std::runtime_error) << "process without render2texture";
	pp->render2texture();
	try {
		pp->render2texture();
		ADD_FAILURE() << "a second render2texture went through";
	} catch (const std::runtime_error& e) {
		// The message comes from the render target's bind.
		EXPECT_STREQ(e.what(), "FBO bind(): already bound!");
	}
	// Closes the open frame so the postprocessor is destroyed after a matching pair.
	pp->process();
}

TEST_F(postprocessor_gl, every_shader_file_is_needed_even_without_an_effect)
{
	const scratch_folder dir;
	const std::string shaders = dir.path("shaders/");
	std::filesystem::create_directories(shaders);
	// Only four of the shader files are copied, so the high-pass shader is missing.
	for (const char* name : {"postp_null.vshader", "postp_filter.fshader", "postp_combine.fshader",
				 "postp_combine2.fshader"})
		std::filesystem::copy_file(std::string(KELVANE_TEST_DATA_DIR) + "shaders/" + name, shaders + name);
	// The data folder is put back before the check, so a failure leaves it unchanged.
	const std::string saved = get_data_dir();
	set_data_dir(dir.dir());
	std::string what;
	try {
		make(0, 0);
	} catch (const error& e) {
		what = e.what();
	}
	set_data_dir(saved);
	// Even mode 0, which uses no effect, fails on the missing high-pass shader.
	EXPECT_EQ(what, "Ovix error: failed to load: " + shaders + "postp_highpass.fshader");
}
