/*
 * Builds the scenes the chart tests draw. chart_game::run advances the world in slices of at most
 * a second and records every ship's and submarine's position after each slice, which lays down the
 * trails. step_heights fills a height grid with land west of a fixed x and counts the samples it
 * was asked for. install_shared_resources and remove_shared_resources set up and reset the global
 * singletons around a suite. spawn_data_ship loads, places and spawns a ship from the data folder;
 * biscay_convoy uses it to lay out the convoy and the player's U-boat, runs the world and leaves
 * the boat at periscope depth.
 */
#include "interface/map_chart_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/keys.h"
#include "foundation/texts.h"
#include "resources/global_data.h"
#include "foundation/xml.h"
#include "resources/model.h"
#include "world/convoy.h"

#include <algorithm>
#include <cmath>

namespace chart_fixture {

void chart_game::run(double seconds)
{
	constexpr double trail_interval_s = 1.0;
	// The last slice takes what is left, so 2.5 s runs as 1.0, 1.0 and 0.5; a zero or negative
	// duration simulates nothing and records nothing.
	for (double left = seconds; left > 0; left -= trail_interval_s) {
		simulate(std::min(left, trail_interval_s));
		// One position per slice is recorded at the game's time after that slice's step.
		for (ship* s : ships)
			s->remember_position(time);
		for (submarine* s : submarines)
			s->remember_position(time);
	}
}

void step_heights::compute_heights(int detail, const vector2t<int>& bl, const vector2t<int>& sz, float* dest,
				   unsigned stride, unsigned line_stride, bool)
{
	// A zero stride packs samples next to each other, and a zero line stride packs rows back to
	// back: with sz.x = 64 and both zero, each row starts 64 floats after the last.
	const unsigned s = stride ? stride : 1, ls = line_stride ? line_stride : unsigned(sz.x) * s;
	// Each detail level doubles the spacing, so at detail 3 samples lie 8 * sample_spacing apart.
	const double spacing = std::ldexp(sample_spacing, detail);
	for (int y = 0; y < sz.y; ++y)
		for (int x = 0; x < sz.x; ++x)
			dest[unsigned(y) * ls + unsigned(x) * s] = (bl.x + x) * spacing < coast_x ? 100.0f : -100.0f;
	// The sizes are widened before multiplying so a large window cannot overflow int.
	samples += (unsigned long long)(sz.x) * (unsigned long long)(sz.y);
}

void install_shared_resources()
{
	// Every get_data_dir() path in this fixture resolves against the folder set here.
	set_data_dir(KELVANE_TEST_DATA_DIR);
	global_data::create_instance(new global_data());
	init_global_data();
	data_file_handler::create_instance(new data_file_handler());
	texts::set_language(0u);
	register_default_keys(cfg::instance());
	cfg::instance().register_option("terrain_texture_resolution", 0.1f);
}

void remove_shared_resources()
{
	// Resets both singletons to null, the handler first, in reverse of their creation.
	data_file_handler::create_instance(nullptr);
	global_data::create_instance(nullptr);
}

ship& spawn_data_ship(chart_game& gm, const std::string& type, const vector2t<double>& pos, double heading_deg)
{
	xml_doc spec(get_data_dir() + "objects/ships/" + type + ".data");
	spec.load();
	// The unique_ptr holds the ship until spawn_ship has it; release then gives up the pointer so
	// the returned reference is to the ship the game holds.
	auto s = std::make_unique<ship>(gm, spec.first_child());
	s->set_skin_layout(model::default_layout);
	s->manipulate_position(vector3t<double>(pos.x, pos.y, 0));
	s->manipulate_heading(angle(heading_deg));
	gm.spawn_ship(s.get());
	return *s.release();
}

biscay_convoy::biscay_convoy(const vector2t<double>& centre, double minutes_under_way)
{
	gm.set_time(date(1941, 6, 21, 12, 0, 0).get_linear_time());
	gm.set_max_view_distance(30000.0);
	const char* const escorts[] = {"destroyer_tribal", "flowercorvette_hcn", "FlowerCorvette_RN"};
	const vector2t<double> escort_stations[] = {{-1800, 0}, {0, 1900}, {0, -1900}};
	const char* const merchants[] = {"merchant_large", "libertyship1942", "tanker_kennebak", "freighter_large",
					 "merchant_medium", "fortship1941", "troopship_medium", "tanker_small",
					 "merchant_small"};
	constexpr double knots = 8.0, heading = 270.0;
	for (unsigned i = 0; i < std::size(escorts); ++i)
		ships.push_back(&spawn_data_ship(gm, escorts[i], centre + escort_stations[i], heading));
	// Three columns 800 m apart, 500 m between the rows.
	for (unsigned i = 0; i < std::size(merchants); ++i) {
		// Both indices are shifted to -1..1: merchant 4 sits at (0, 0), the centre, and merchant 8
		// at (500, 800).
		const double col = double(i % 3) - 1.0, row = double(i / 3) - 1.0;
		ships.push_back(&spawn_data_ship(gm, merchants[i], centre + vector2t<double>(row * 500.0, col * 800.0),
						 heading));
	}
	gm.spawn_convoy(new convoy(gm, centre, "chart convoy"));

	xml_doc spec(get_data_dir() + "objects/submarines/submarine_VIIc.data");
	spec.load();
	auto b = std::make_unique<chart_boat>(gm, spec.first_child());
	b->set_skin_layout(model::default_layout);
	// 3000 m south and 300 m east of the centre, on the convoy's heading.
	b->manipulate_position(vector3t<double>(centre.x + 300.0, centre.y - 3000.0, 0));
	b->manipulate_heading(angle(heading));
	boat = b.get();
	gm.spawn_submarine(b.release());
	gm.set_player(boat);

	for (ship* s : ships) {
		// Speed is set directly as well as the throttle, so the ships start at 8 knots instead of
		// gathering way.
		s->manipulate_speed(knots * ship::knots_to_ms);
		s->set_throttle(int(knots));
	}
	boat->manipulate_speed(knots * ship::knots_to_ms);
	boat->set_throttle(int(knots));
	gm.run(minutes_under_way * 60.0);
	// At periscope depth for the last seconds, so that the lookout lists are those of the
	// raised scope.
	boat->to_periscope_depth(10.0);
	gm.run(2.0);
	// Set again after the run so the boat ends at this depth with its scope raised, whatever the
	// two simulated seconds changed.
	boat->to_periscope_depth(10.0);
}

}
