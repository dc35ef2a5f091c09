// The moon's phase and the star field as they come out on the screen: a half moon lit on
// the sun's side, a full disc, steady bright stars and twinkling faint ones.
#include "scene_shot.h"

#include "ocean/moon.h"
#include "ocean/stars.h"

#include "render/display_fixture.h"
#include "render/shader.h"

#include "foundation/datadirs.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using display_fixture::read_pixel;

namespace {

constexpr double view_dist = 30000.0;

class moon_stars_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		glEnable(GL_BLEND);
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT);
	}
	void TearDown() override
	{
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		glsl_shader_setup::default_opaque->use();
		gl_test::TearDown();
	}
};

int brightness(const std::array<uint8_t, 4>& p)
{
	return (p[0] + p[1] + p[2]) / 3;
}

/// The mean brightness of the window pixels x0..x1, y0..y1 (from the lower left).
int mean_brightness(int x0, int x1, int y0, int y1)
{
	long sum = 0, n = 0;
	for (int y = y0; y <= y1; y += 3)
		for (int x = x0; x <= x1; x += 3, ++n)
			sum += brightness(read_pixel(x, y));
	return int(sum / n);
}

TEST_F(moon_stars_gl, moon_is_lit_on_the_side_of_the_sun)
{
	const moon m;
	// the moon due south, 20 degrees up, in the middle of a narrow view
	const vector3 at = scene_shot::toward(180, 20, 3.8e8);
	scene_shot::look(180, 20, 10);
	glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
	// the sun in the west: to the right of a viewer facing south
	m.display(at, scene_shot::toward(270, 0, 1.5e11), view_dist);
	scene_shot::save("moon_half");
	// the disc is about 600 pixels wide in this view
	const int right = mean_brightness(560, 760, 250, 520), left = mean_brightness(264, 464, 250, 520);
	EXPECT_GT(right, 90) << "lit half";
	EXPECT_LT(left, 15) << "dark half, with a trace of earthshine";

	glClear(GL_COLOR_BUFFER_BIT);
	m.display(at, scene_shot::toward(0, -20, 1.5e11), view_dist);	// the sun behind the viewer
	EXPECT_GT(mean_brightness(264, 464, 250, 520), 90) << "full moon";
	EXPECT_LT(brightness(read_pixel(20, 20)), 5) << "black around the disc";

	glClear(GL_COLOR_BUFFER_BIT);
	m.display(vector3(), at, view_dist);
	EXPECT_LT(brightness(read_pixel(512, 384)), 5) << "no moon position, nothing drawn";
}

TEST_F(moon_stars_gl, bright_stars_shine_steadily_and_faint_ones_twinkle)
{
	// two white stars straight up: one bright, one faint (it twinkles), one too faint to show
	scratch_folder dir;
	dir.write("environment/stars_data.xml",
		  "<stars_data><star mag=\"-1\" x=\"-0.05\" y=\"0\" z=\"1\"/><star mag=\"5.5\" x=\"0.05\" y=\"0\" "
		  "z=\"1\"/><star mag=\"6.5\" x=\"0\" y=\"0.05\" z=\"1\"/></stars_data>");
	const std::string saved = get_data_dir();
	set_data_dir(dir.dir());
	std::unique_ptr<stars> field;
	const std::string msg = display_fixture::message_of([&] { field = std::make_unique<stars>(5.8f); });
	set_data_dir(saved);
	ASSERT_TRUE(field) << msg;
	EXPECT_EQ(field->get_star_count(), 2u);
	EXPECT_EQ(field->get_bright_star_count(), 1u);

	scene_shot::look(0, 90, 20);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	std::srand(5);
	int faint_min = 255, faint_max = 0;
	for (int frame = 0; frame < 12; ++frame) {
		glClear(GL_COLOR_BUFFER_BIT);
		field->display(float(view_dist));
		const vector2t<int> b = scene_shot::screen_of(vector3(-0.05, 0, 1) * (0.95 * view_dist));
		const vector2t<int> f = scene_shot::screen_of(vector3(0.05, 0, 1) * (0.95 * view_dist));
		EXPECT_NEAR(read_pixel(b.x, b.y)[0], 0.8 * 255, 1) << "magnitude -1: 1/2 + 0.3 of full colour, opaque";
		const int v = read_pixel(f.x, f.y)[0];
		faint_min = std::min(faint_min, v);
		faint_max = std::max(faint_max, v);
	}
	// magnitude 5.5 is drawn at 1/8.5 + 0.3 of full colour, times an opacity of 0.5 .. 0.8
	const double colour = (1 / 8.5 + 0.3) * 255;
	EXPECT_GE(faint_min, int(colour * 0.5) - 2);
	EXPECT_LE(faint_max, int(colour * 0.8) + 2);
	EXPECT_GT(faint_max, faint_min) << "twinkling";
	EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
	GLint buffer = -1;
	glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
	EXPECT_EQ(buffer, 0);
}

}
