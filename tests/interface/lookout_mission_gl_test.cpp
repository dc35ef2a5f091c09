// The 3D views of the submarine's interface over the program test's firing range (a Type VIIc
// stopped on the surface at noon, tests/app/firing_range_mission.xml), as the player sees
// them: the bridge from inside the conning tower whatever the boat's heading, the periscope
// and the target binoculars looking over the bow. The pictures go to "lookmission_*.png" in
// the test's build folder.
#include "interface/submarine_interface.h"

#include "render/display_fixture.h"
#include "support/game_options.h"
#include "widgets/widget_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/keys.h"
#include "foundation/texts.h"
#include "resources/global_data.h"
#include "vessels/submarine.h"
#include "widgets/widget.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The window's pixels as RGB rows, bottom up.
std::vector<uint8_t> window_pixels()
{
	const unsigned w = display_fixture::window_w, h = display_fixture::window_h;
	std::vector<uint8_t> px(size_t(w) * h * 3);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_RGB, GL_UNSIGNED_BYTE, px.data());
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	return px;
}

/// The share of the pixels of the window rectangle (x, y from the bottom left, w x h) for
/// which `is` holds.
template <class F>
double share_of(const std::vector<uint8_t>& px, int x0, int y0, int w, int h, F is)
{
	unsigned n = 0;
	for (int y = y0; y < y0 + h; ++y)
		for (int x = x0; x < x0 + w; ++x) {
			const uint8_t* p = &px[(size_t(y) * display_fixture::window_w + x) * 3];
			n += is(int(p[0]), int(p[1]), int(p[2]));
		}
	return double(n) / (double(w) * h);
}

/// The tower's grey paint: its channels within a few steps of each other. Sea and sky are
/// plainly bluer.
bool tower_grey(int r, int g, int b)
{
	return std::abs(r - g) < 14 && std::abs(g - b) < 14 && std::abs(r - b) < 18;
}

/// Sea or sky: blue well above red.
bool sea_or_sky(int r, int, int b)
{
	return b > r + 20;
}

/// Foam on the sea: whitish, its red at least half its blue, where the sea's blue below the
/// horizon has a third of it in red; also where the lens darkens it.
bool foam_light(int r, int, int b)
{
	return b > 60 && 2 * r > b;
}

class lookout_mission_gl : public display_fixture::gl_test
{
protected:
	static void SetUpTestSuite()
	{
		display_fixture::display();
		texts::set_language("en");
		register_default_keys(cfg::instance());
		register_small_game_options();
		global_data::create_instance(new global_data());
		init_global_data();
		data_file_handler::create_instance(new data_file_handler());
		widget::set_image_cache(&global_data::instance().get_imagecache());
	}

	void SetUp() override
	{
		gl_test::SetUp();
		look.emplace("game");
		gm = std::make_unique<game>(std::string(KELVANE_SOURCE_DIR) + "/tests/app/firing_range_mission.xml");
		ui = user_interface::create(*gm);
		ASSERT_NE(ui, nullptr);
	}

	void TearDown() override
	{
		ui.reset();
		gm.reset();
		look.reset();
		widget::focussed = nullptr;
		widget::mouseover = nullptr;
		gl_test::TearDown();
	}

	submarine& boat() const { return *static_cast<submarine*>(gm->get_player()); }

	/// One frame of the current display, saved as lookmission_<shot>.png.
	std::vector<uint8_t> frame(const std::string& shot)
	{
		ui->set_time(gm->get_time());
		ui->display();
		std::vector<uint8_t> px = window_pixels();
		widget_fixture::save_frame("lookmission_" + shot + ".png");
		return px;
	}

	std::optional<widget_fixture::real_theme> look;
	std::unique_ptr<game> gm;
	std::unique_ptr<user_interface> ui;
};

TEST_F(lookout_mission_gl, the_bridge_view_stands_inside_the_tower_whatever_the_heading)
{
	ui->set_current_display(submarine_interface::display_bridge);
	for (const double heading : {0.0, 90.0, 225.0}) {
		boat().manipulate_heading(angle(heading));
		const std::string h = std::to_string(int(heading));
		const std::vector<uint8_t> px = frame("bridge_" + h);
		// Looking level over the bow: the bridge's breastwork and floor fill the bottom of
		// the picture, the sea and the sky its middle, above the breastwork's rim.
		EXPECT_GT(share_of(px, 0, 0, 1024, 120, tower_grey), 0.6) << "the tower around the eye, heading " << h;
		EXPECT_GT(share_of(px, 256, 330, 512, 200, sea_or_sky), 0.8) << "a free view over the bow, heading " << h;
	}
}

TEST_F(lookout_mission_gl, periscope_and_binoculars_look_over_the_bow_without_its_hull_foam)
{
	struct view
	{
		unsigned display;
		const char* name;
		int x, y, w, h;	// the lower part of the field, window pixels from the bottom left
	} views[] = {{submarine_interface::display_periscope, "periscope", 620, 195, 90, 50},
		     {submarine_interface::display_uzo, "uzo", 400, 130, 224, 70}};
	for (const view& v : views) {
		ui->set_current_display(v.display);
		const std::vector<uint8_t> px = frame(v.name);
		// The boat's own hull is not drawn aboard; nor may the foam that lies under it.
		EXPECT_LT(share_of(px, v.x, v.y, v.w, v.h, foam_light), 0.02) << v.name;
	}
}

}
