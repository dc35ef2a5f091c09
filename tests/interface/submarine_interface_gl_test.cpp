// The submarine's interface over a real mission: every display and pop-up drawn and saved as
// subui_*.png in the test's build folder, switched as the player switches them; the boat's
// key commands through SDL's queue (time scale, crash dive and surfacing, firing a tube); the
// 3D lookout views over the program test's firing range.
#include "interface/submarine_interface.h"

#include "render/display_fixture.h"
#include "support/game_options.h"
#include "support/scratch_folder.h"
#include "widgets/widget_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/keys.h"
#include "foundation/texts.h"
#include "resources/global_data.h"
#include "resources/model.h"
#include "widgets/widget.h"
#include "vessels/submarine.h"
#include "world/events.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace widget_fixture;

namespace {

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

/// The mean of the channels (0 to 255) over the window rectangle (x, y from the bottom left,
/// w x h).
double mean_of(const std::vector<uint8_t>& px, int x0, int y0, int w, int h)
{
	double sum = 0;
	for (int y = y0; y < y0 + h; ++y)
		for (int x = x0; x < x0 + w; ++x)
			for (int c = 0; c < 3; ++c)
				sum += px[(size_t(y) * display_fixture::window_w + x) * 3 + c];
	return sum / (3.0 * w * h);
}

/// The tower's grey paint: its channels within a few steps of each other. Sea and sky are
/// plainly bluer.
bool tower_grey(int r, int g, int b)
{
	return std::abs(r - g) < 14 && std::abs(g - b) < 14 && std::abs(r - b) < 18;
}

/// Dark grey: the shade of a fitting's steel, or of tower in shadow.
bool flat_dark(int r, int g, int b)
{
	return std::max({r, g, b}) < 100 && tower_grey(r, g, b);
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

class submarine_ui_gl : public display_fixture::gl_test
{
protected:
	/// The program's own caches: the stations take their button pictures from the widget
	/// picture cache, as in the game.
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
		gm = std::make_unique<game>(mission());
		ui = user_interface::create(*gm);
		ASSERT_NE(ui, nullptr) << "a game with a submarine as player gets the submarine's interface";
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

	/// The mission the game is made from.
	virtual std::string mission() const { return get_data_dir() + "missions/biscay_1940.xml"; }

	submarine& boat() const { return *static_cast<submarine*>(gm->get_player()); }

	/// A key press of the action's binding, through SDL's queue as the game loop gets it.
	void press_key(unsigned action)
	{
		const cfg::key k = cfg::instance().getkey(action);
		SDL_Event e = key(k.keysym);
		e.key.keysym.mod = SDLMod((k.shift ? KMOD_LSHIFT : 0) | (k.ctrl ? KMOD_LCTRL : 0) | (k.alt ? KMOD_LALT : 0));
		std::list<SDL_Event> events = through_queue({e});
		ui->process_input(events);
	}

	void frame(const std::string& shot)
	{
		ui->set_time(gm->get_time());
		ui->display();
		save_frame("subui_" + shot + ".png");
	}

	/// Steps the game as the game loop does at time scale 1.
	void run(double seconds)
	{
		for (double t = 0; t < seconds; t += 0.05)
			gm->simulate(0.05);
	}

	std::optional<real_theme> look;
	std::unique_ptr<game> gm;
	std::unique_ptr<user_interface> ui;
};

TEST_F(submarine_ui_gl, every_display_and_popup_draws)
{
	ASSERT_EQ(ui->get_nr_of_displays(), submarine_interface::nr_of_displays);
	ASSERT_EQ(ui->get_nr_of_popups(), 4u);
	EXPECT_EQ(ui->get_current_display(), submarine_interface::display_gauges) << "the gauges come first";
	for (unsigned i = 0; i < submarine_interface::nr_of_displays; ++i) {
		if (i != ui->get_current_display())
			ui->set_current_display(i);
		ASSERT_EQ(ui->get_current_display(), i);
		frame("display_" + std::to_string(i));
	}
	// The periscope allows all four pop-ups: toggling walks through them and back to none.
	ui->set_current_display(submarine_interface::display_periscope);
	for (unsigned p = 1; p <= 4; ++p) {
		ui->toggle_popup();
		ASSERT_EQ(ui->get_current_popup(), p);
		frame("popup_" + std::to_string(p - 1));
	}
	ui->toggle_popup();
	EXPECT_EQ(ui->get_current_popup(), 0u);
}

TEST_F(submarine_ui_gl, display_keys_switch_and_the_depth_refuses_the_lookout_views)
{
	press_key(KEY_SHOW_MAP_SCREEN);
	EXPECT_EQ(ui->get_current_display(), submarine_interface::display_map);
	press_key(KEY_SHOW_LOGBOOK_SCREEN);
	EXPECT_EQ(ui->get_current_display(), submarine_interface::display_captainscabin)
		<< "the logbook key leads to the cabin";
	press_key(KEY_SHOW_BRIDGE_SCREEN);
	EXPECT_EQ(ui->get_current_display(), submarine_interface::display_bridge) << "surfaced: the bridge";

	press_key(KEY_CRASH_DIVE);
	run(90);
	ui->set_time(gm->get_time());
	EXPECT_LT(boat().get_pos().z, -boat().get_periscope_depth()) << "the crash dive takes the boat down";
	EXPECT_EQ(ui->get_current_display(), submarine_interface::display_map)
		<< "below periscope depth the bridge gives way to the chart";
	press_key(KEY_SHOW_UZO_SCREEN);
	EXPECT_EQ(ui->get_current_display(), submarine_interface::display_map) << "no UZO while submerged";

	press_key(KEY_GO_TO_SURFACE);
	run(240);
	EXPECT_GT(boat().get_pos().z, -2.0) << "the boat surfaces";
}

TEST_F(submarine_ui_gl, time_scale_keys_go_to_4096_and_back)
{
	for (int i = 0; i < 14; ++i)
		press_key(KEY_TIME_SCALE_UP);
	EXPECT_EQ(ui->time_scaling(), 4096u);
	for (int i = 0; i < 14; ++i)
		press_key(KEY_TIME_SCALE_DOWN);
	EXPECT_EQ(ui->time_scaling(), 1u);
}

TEST_F(submarine_ui_gl, firing_without_a_target_launches_nothing)
{
	const auto before = gm->get_torpedoes().size();
	boat().set_target(nullptr);
	press_key(KEY_FIRE_TUBE_1);
	EXPECT_EQ(gm->get_torpedoes().size(), before);
	ASSERT_FALSE(ui->get_messages().empty());
	EXPECT_EQ(ui->get_messages().back().second, texts::get(80));
}

/// The North Sea's coastal convoy as the player finds it: the boat east of the convoy's course
/// off the Scottish coast, on the chart zoomed out to it; a shell hit on the boat is told
/// among the message lines.
class coastal_mission_gl : public submarine_ui_gl
{
protected:
	std::string mission() const override { return get_data_dir() + "missions/northsea_1939.xml"; }
};

TEST_F(coastal_mission_gl, a_shell_hit_on_the_boat_is_told_over_the_chart)
{
	ui->set_current_display(submarine_interface::display_map);
	for (int i = 0; i < 4; ++i)
		press_key(KEY_UNZOOM_MAP);
	run(1.0);
	gm->add_event(new event_shell_hit_own_vessel);
	for (event* e : gm->get_events())
		e->evaluate(*ui);
	ASSERT_FALSE(ui->get_messages().empty());
	EXPECT_EQ(ui->get_messages().back().second, texts::get(1505));
	frame("northsea_chart_shell_hit");
}

/// The program test's firing range (a Type VIIc stopped on the surface at noon), as the
/// player sees its 3D views: the bridge from inside the conning tower whatever the boat's
/// heading, the periscope and the target binoculars over the bow.
class lookout_mission_gl : public submarine_ui_gl
{
protected:
	std::string mission() const override
	{
		return std::string(KELVANE_SOURCE_DIR) + "/tests/app/firing_range_mission.xml";
	}

	/// One frame of the current display, saved as subui_<shot>.png; its pixels.
	std::vector<uint8_t> frame_pixels(const std::string& shot)
	{
		frame(shot);
		return display_fixture::read_window();
	}
};

TEST_F(lookout_mission_gl, the_bridge_view_stands_inside_the_tower_whatever_the_heading)
{
	ui->set_current_display(submarine_interface::display_bridge);
	for (const double heading : {0.0, 90.0, 225.0}) {
		boat().manipulate_heading(angle(heading));
		const std::string h = std::to_string(int(heading));
		const std::vector<uint8_t> px = frame_pixels("range_bridge_" + h);
		// Looking level over the bow: the bridge's breastwork and floor fill the bottom of
		// the picture, the sea and the sky its middle, above the breastwork's rim.
		EXPECT_GT(share_of(px, 0, 0, 1024, 120, tower_grey), 0.6) << "the tower around the eye, heading " << h;
		EXPECT_GT(share_of(px, 256, 330, 512, 200, sea_or_sky), 0.8) << "a free view over the bow, heading " << h;
		// Looking north, the noon sun behind the lookout lights the breastwork ahead: the
		// middle of the lower half is sunlit tower and sea, no dark fitting in front of him.
		if (heading == 0.0) {
			EXPECT_LT(share_of(px, 341, 0, 342, 384, flat_dark), 0.1) << "the view ahead is open";
		}
	}
}

/// The first part of the model that the ray from `from` along the unit vector `dir` meets:
/// its distance (infinite when it meets none) and its mesh's name.
struct part_met
{
	double distance = std::numeric_limits<double>::infinity();
	std::string part;
};

part_met first_part_met(const model& m, const vector3& from, const vector3& dir)
{
	part_met met;
	for (const auto& mesh : m.meshes)
		for (unsigned n = 0; n < mesh->get_nr_of_triangles(); ++n) {
			unsigned idx[3];
			mesh->triangle(n, idx);
			const vector3 a(mesh->vertices[idx[0]]);
			const vector3 e1 = vector3(mesh->vertices[idx[1]]) - a, e2 = vector3(mesh->vertices[idx[2]]) - a;
			const vector3 p = dir.cross(e2);
			const double det = e1.dot(p);
			if (std::fabs(det) < 1e-12)
				continue;
			const vector3 t = from - a, q = t.cross(e1);
			const double u = t.dot(p) / det, v = dir.dot(q) / det, d = e2.dot(q) / det;
			if (u >= 0 && v >= 0 && u + v <= 1 && d > 1e-6 && d < met.distance) {
				met.distance = d;
				met.part = mesh->name;
			}
		}
	return met;
}

// Where the bridge camera of every boat type stands in its conning tower, measured in the
// tower model the bridge view draws around it: a lookout's eye over the bridge floor,
// half-way out to the port breastwork just ahead of the forward periscope standard, so that
// his view down over the bow passes beside the torpedo sight's post on the centre line.
class every_boat_gl : public submarine_ui_gl
{
protected:
	std::string mission() const override
	{
		std::string boats;
		for (std::size_t i = 0; i < std::size(boat_types); ++i)
			boats += "<submarine type=\"" + std::string(boat_types[i]) + "\" x=\"" +
				 std::to_string(-820448.3 + 2000.0 * double(i)) +
				 "\" y=\"5086149.8\" z=\"0\" heading=\"0\" speed=\"0\"/>\n";
		return folder.write("every_boat.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<ovix-mission>
	<ships nr="0"/>
	<submarines nr=")" + std::to_string(std::size(boat_types)) + R"(">
)" + boats + R"(	</submarines>
	<player ref="1" type="submarine"/>
	<sunken_ships nr="0"/>
	<state>
		<date day="1942/6/21" time="12:00:00"/>
		<equipment_date><date day="1942/6/21" time="00:00:00"/></equipment_date>
	</state>
	<pings nr="0"/>
	<player_info name="Hans Berger" photo="3" flotilla="2" submarineid="U 101" soldbuch_nr="1234" gasmask_size="2" bloodgroup="A" marine_roll="W 12345 / 1234" marine_group="West">
		<promotions/>
	</player_info>
</ovix-mission>
)");
	}

	// The seven types the game ships, a row each; every row's expected place comes from the
	// tower model of its boat.
	static constexpr const char* boat_types[] = {"submarine_VIIc", "submarine_IXc40", "submarine_XXI",
						     "submarine_IIa",  "submarine_IIb",   "submarine_IIc",
						     "submarine_IId"};
	scratch_folder folder;
};

TEST_F(every_boat_gl, the_bridge_lookout_stands_at_the_bridges_forward_port_quarter)
{
	const std::list<std::string>& shipped = data_file_handler::instance().submarines;
	ASSERT_EQ(shipped.size(), std::size(boat_types)) << "a boat type the table lacks";
	const auto& boats = gm->get_submarines();
	ASSERT_EQ(boats.size(), std::size(boat_types));
	constexpr double eye_height_m = 1.6, place_m = 0.05;
	for (const submarine* b : boats) {
		SCOPED_TRACE(b->get_specfilename());
		EXPECT_NE(std::find(shipped.begin(), shipped.end(), b->get_specfilename()), shipped.end());
		const objcachet<model>::reference tower(global_data::instance().get_modelcache(),
							  b->get_bridge_model_name());
		const vector3 eye = b->get_bridge_camera_pos();
		// The floor beneath him, and the breastwork's inner faces to either side at the
		// height of his hips.
		const part_met floor = first_part_met(*tower, eye, vector3(0, 0, -1));
		ASSERT_TRUE(std::isfinite(floor.distance)) << "the eye stands over the bridge";
		EXPECT_NEAR(floor.distance, eye_height_m, place_m) << "a standing man's eye over the floor";
		const vector3 hips(eye.x, eye.y, eye.z - floor.distance + 0.6);
		const part_met port = first_part_met(*tower, hips, vector3(-1, 0, 0)),
			       starboard = first_part_met(*tower, hips, vector3(1, 0, 0));
		ASSERT_TRUE(std::isfinite(port.distance) && std::isfinite(starboard.distance)) << "inside the breastwork";
		const double port_x = eye.x - port.distance, starboard_x = eye.x + starboard.distance;
		const double middle = (port_x + starboard_x) / 2;
		EXPECT_NEAR(eye.x, (middle + port_x) / 2, place_m) << "half-way out to the port breastwork, from "
								     << port_x << " to " << starboard_x;
		// The forward periscope standard stands on the centre line just behind his place.
		const part_met standard = first_part_met(*tower, vector3(middle, eye.y, hips.z), vector3(0, -1, 0));
		EXPECT_GT(standard.distance, 0.2) << "clear of the forward periscope standard";
		EXPECT_LT(standard.distance, 0.7) << "just ahead of it";
		// Looking ahead and a little down, at the breastwork's rim over the bow: the sight's
		// post and its head (the steel fittings) stay out of the way.
		const vector3 over_the_bow = vector3(0, 1, -0.25).normal();
		EXPECT_NE(first_part_met(*tower, eye, over_the_bow).part, "steel") << "the view over the bow is open";
		EXPECT_EQ(first_part_met(*tower, vector3(middle, eye.y, eye.z), over_the_bow).part, "steel")
			<< "where the sight's post would fill it from the centre line";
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
		const std::vector<uint8_t> px = frame_pixels(std::string("range_") + v.name);
		// The boat's own hull is not drawn aboard; nor may the foam that lies under it.
		EXPECT_LT(share_of(px, v.x, v.y, v.w, v.h, foam_light), 0.02) << v.name;
	}
}

/// The firing range half an hour after midnight, the moon below the horizon: only the
/// night sky lights the sea.
class night_range_gl : public lookout_mission_gl
{
protected:
	std::string mission() const override
	{
		std::string m = scratch_folder::read(lookout_mission_gl::mission());
		m.replace(m.find("12:00:00"), 8, "00:30:00");
		return folder.write("night_range.xml", m);
	}

	scratch_folder folder;
};

TEST_F(night_range_gl, the_free_view_shows_the_boat_by_night_surfaced_and_at_periscope_depth)
{
	ASSERT_LT(gm->compute_moon_pos(boat().get_pos()).z, 0.0) << "a night without the moon";
	ui->set_current_display(submarine_interface::display_freeview);
	const vector3t<double> surfaced = boat().get_pos();
	for (const double depth : {0.0, boat().get_periscope_depth()}) {
		boat().manipulate_position(surfaced - vector3t<double>(0, 0, depth));
		const std::string d = std::to_string(int(depth));
		const std::vector<uint8_t> px = frame_pixels("night_freeview_" + d + "m");
		// Dark, as night is, but what an eye used to the dark sees: the boat seen from
		// behind, lit by the night sky, stands out from the water beside it.
		const double mean = mean_of(px, 0, 0, 1024, 768);
		EXPECT_GT(mean, 15.0) << "at " << d << " m";
		EXPECT_LT(mean, 60.0) << "at " << d << " m";
		EXPECT_GT(mean_of(px, 492, 8, 40, 200) - mean_of(px, 300, 8, 40, 200), 15.0) << "the boat at " << d << " m";
	}
}

TEST(submarine_interface, engine_sound_follows_the_throttle)
{
	const std::pair<int, unsigned> levels[] = {{-9, 100}, {-8, 66}, {-7, 33}, {-6, 20}, {-5, 20}, {-4, 40},
						   {-3, 60},  {-2, 80},	 {-1, 100}, {0, 0},   {12, 0}};
	for (const auto& [throttle, level] : levels)
		EXPECT_EQ(submarine_interface::engine_sound_level(throttle), level) << "throttle " << throttle;
}

}
