/*
 * Builds the editor's game: the date constructors start an empty sea at noon with only the
 * player's boat, while the filename ones load a mission through the game's own loader; the public
 * forms both add sea and terrain.
 */
#include "world/game_editor.h"

#include "foundation/datadirs.h"
#include "foundation/xml.h"
#include "land/terrain.h"
#include "ocean/particle.h"
#include "ocean/water.h"
#include "resources/model.h"
#include "vessels/airplane.h"
#include "vessels/depth_charge.h"
#include "vessels/gun_shell.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"
#include "vessels/torpedo.h"
#include "vessels/water_splash.h"
#include "world/convoy.h"
#include "world/event.h"

#include <memory>

namespace {

// The editor's day starts at noon, s after midnight.
constexpr double noon_s = 43200.0;

}

game_editor::game_editor(const date& d) : game_editor(d, surroundings::sea_and_terrain) {}

game_editor::game_editor(const std::string& filename) : game_editor(filename, surroundings::sea_and_terrain) {}

game_editor::game_editor(const std::string& filename, surroundings around) : game(filename, around) {}

game_editor::game_editor(const date& d, surroundings around)
{
	// The day's linear time plus 43200 s puts the clock at 12:00 of day `d`.
	time = d.get_linear_time() + noon_s;
	equipment_date = d;
	create_surroundings(around);

	xml_doc spec(data_file_handler::instance().get_filename(player_boat_type));
	spec.load();
	auto sub = std::make_unique<submarine>(*this, spec.first_child());
	sub->set_skin_layout(model::default_layout);
	sub->init_fill_torpedo_tubes(d);
	sub->manipulate_invulnerability(true);
	// The pointer is taken before `release` hands ownership of the boat to `spawn_submarine`.
	player = sub.get();
	compute_max_view_dist();
	spawn_submarine(sub.release());
	run_state = running;
	// The same default the loader uses when a file gives no trail time.
	last_trail_time = time - TRAIL_TIME;
}
