// The 3D model view: its camera controls, and a box model drawn over the 2D screen (saved as
// widgets_3dview.png in the test's build folder).
#include "widget_fixture.h"

#include "widgets/widget_3dview.h"

#include "render/system.h"
#include "resources/model.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace widget_fixture;
using display_fixture::near;
using display_fixture::rgb_2d;
using view3d = themed_gl;

namespace {

/// A box of 2 x 4 x 1 metres around the origin, as an OFF file.
std::string write_box(const scratch_folder& dir)
{
	// Eight corners at x ±1, y ±2, z ±0.5 and twelve triangles, two per face, make the 2 x 4 x 1
	// box. The 0 after "8 12" is the OFF header's edge count.
	return dir.write("box.off", "OFF\n8 12 0\n"
				    "-1 -2 -0.5\n1 -2 -0.5\n1 2 -0.5\n-1 2 -0.5\n"
				    "-1 -2 0.5\n1 -2 0.5\n1 2 0.5\n-1 2 0.5\n"
				    "3 0 2 1\n3 0 3 2\n3 4 5 6\n3 4 6 7\n"
				    "3 0 1 5\n3 0 5 4\n3 1 2 6\n3 1 6 5\n"
				    "3 2 3 7\n3 2 7 6\n3 3 0 4\n3 3 4 7\n");
}

std::unique_ptr<model> box_model(const scratch_folder& dir)
{
	auto m = std::make_unique<model>(write_box(dir));
	m->register_layout(model::default_layout);
	m->set_layout(model::default_layout);
	return m;
}

// Reads the fixed-function projection matrix, so the test can compare it before and after the 3D
// view draws.
std::array<GLfloat, 16> projection()
{
	std::array<GLfloat, 16> m{};
	glGetFloatv(GL_PROJECTION_MATRIX, m.data());
	return m;
}

} // namespace

TEST_F(view3d, without_a_model_it_draws_nothing_but_still_turns_and_zooms)
{
	widget_3dview view(100, 100, 400, 300, nullptr, color(0, 0, 255));
	// Without a model the view starts at a distance of 100 and a z angle of 90.
	EXPECT_EQ(view.get_distance(), 100.0f);
	EXPECT_EQ(view.get_z_angle(), 90.0);
	draw_frame_of(view);
	EXPECT_TRUE(near(rgb_2d(300, 250), {0, 0, 0}));

	view.on_wheel(widget::wheel_up);
	view.on_wheel(widget::wheel_up);
	view.on_wheel(widget::wheel_down);
	// Worked: two wheel-ups and one wheel-down leave one net step of 2, so 100 becomes 102.
	EXPECT_EQ(view.get_distance(), 102.0f);
	view.on_drag(0, 0, 10, -4, widget::left_button);
	// A left drag of (10, -4) turns z by half of 10, from 90 to 95, and x by half of -4, to -2. A
	// right drag moves the translation by a tenth of the drag, (1.0, -0.4). A middle drag leaves
	// the z angle at 95.
	EXPECT_EQ(view.get_z_angle(), 95.0);
	EXPECT_EQ(view.get_x_angle(), -2.0);
	view.on_drag(0, 0, 10, -4, widget::right_button);
	EXPECT_FLOAT_EQ(view.get_translation().x, 1.0f);
	EXPECT_FLOAT_EQ(view.get_translation().y, -0.4f);
	view.on_drag(0, 0, 10, -4, widget::middle_button);
	EXPECT_EQ(view.get_z_angle(), 95.0);
}

TEST_F(view3d, shows_its_model_over_the_screen_and_returns_to_2d_mode)
{
	scratch_folder dir;
	widget_3dview view(0, 0, 1024, 768, box_model(dir), color(40, 60, 80));
	const float diagonal = std::sqrt(4.0f + 16.0f + 1.0f);
	// The box's diagonal is sqrt(2² + 4² + 1²) = sqrt(21), about 4.58, so the starting distance is
	// that divided by 1.2, about 3.82.
	EXPECT_FLOAT_EQ(view.get_distance(), diagonal / 1.2f);
	// Further off and turned, so the picture shows the box as a box.
	for (int i = 0; i < 4; ++i)
		view.on_wheel(widget::wheel_up);
	view.on_drag(0, 0, 60, 40, widget::left_button);

	class system& sys = system::instance();
	glClearColor(0.5f, 0.5f, 0.5f, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	sys.prepare_2d_drawing();
	// Taken after prepare_2d_drawing, so it holds the 2D projection that draw has to restore.
	const auto before = projection();
	view.draw();
	EXPECT_TRUE(sys.is_2d_drawing());
	EXPECT_EQ(projection(), before) << "2D mode's projection is back";
	sys.unprepare_2d_drawing();
	save_frame("widgets_3dview.png");

	EXPECT_FALSE(near(rgb_2d(512, 384), {127, 127, 127})) << "the box covers the middle";
	// The corner keeps the grey cleared at 0.5, which reads back as 127 within 2. This shows that
	// draw leaves the colour buffer uncleared.
	EXPECT_TRUE(near(rgb_2d(5, 5), {127, 127, 127}, 2)) << "the colour buffer is not cleared";
	std::array<GLfloat, 4> clear{};
	glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
	EXPECT_EQ(clear, (std::array<GLfloat, 4>{0.5f, 0.5f, 0.5f, 1}))
		<< "the clear colour stays the screen's: the next frame's clear also fills the bars of a window "
		   "that is not 4:3";
	// Nothing but the box: no black lines on the floor beneath it.
	std::vector<uint8_t> rgba(size_t(1024) * 768 * 4);
	glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	unsigned black = 0;
	for (size_t i = 0; i < rgba.size(); i += 4)
		black += rgba[i] < 12 && rgba[i + 1] < 12 && rgba[i + 2] < 12;
	EXPECT_EQ(black, 0u) << "black pixels on widgets_3dview.png";

	view.set_model(nullptr);
	// Removing the model brings the distance back to the model-less 100.
	EXPECT_EQ(view.get_distance(), 100.0f);
}
