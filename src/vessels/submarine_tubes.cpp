// The torpedo places: their groups, moving a torpedo from one place to another, and firing.
#include "vessels/submarine.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/xml.h"
#include "world/events.h"
#include "world/game.h"

#include <cmath>
#include <memory>

namespace {

// The places along the boat from bow to stern, by location code (index 0 unused).
constexpr unsigned line_position[7] = {0, 1, 6, 2, 5, 3, 4};

}

// Sums the place counts of every group before `group` to give its places as the half-open index
// range [first, end) into stored_torpedoes; with counts 4 and 2 for groups 0 and 1, group 1 gives
// {4, 6}.
std::pair<unsigned, unsigned> submarine::group_range(unsigned group) const
{
	unsigned first = 0;
	for (unsigned i = 0; i < group; ++i)
		first += number_of_places[i];
	return {first, first + number_of_places[group]};
}

// Returns the group number plus one, the location code that line_position is indexed by. Only six
// groups are searched, so an index beyond all of them gives no_location.
unsigned submarine::get_location_by_tubenr(unsigned n) const
{
	for (unsigned g = 0; g < 6; ++g) {
		const auto [first, end] = group_range(g);
		if (n >= first && n < end)
			return g + 1;
	}
	return no_location;
}

submarine::stored_torpedo& submarine::get_torp_in_tube(unsigned n)
{
	// Only tube indices are accepted, which are the first bow-plus-stern places; any storage place
	// beyond them throws.
	if (n >= get_nr_of_bow_tubes() + get_nr_of_stern_tubes())
		throw error("illegal tube nr for get_torp_in_tube");
	return stored_torpedoes[n];
}

const submarine::stored_torpedo& submarine::get_torp_in_tube(unsigned n) const
{
	if (n >= get_nr_of_bow_tubes() + get_nr_of_stern_tubes())
		throw error("illegal tube nr for get_torp_in_tube");
	return stored_torpedoes[n];
}

bool submarine::is_tube_ready(unsigned n) const
{
	// The fire-control panel has lamps for six tubes.
	if (n > 5 || n >= get_nr_of_bow_tubes() + get_nr_of_stern_tubes())
		return false;
	return stored_torpedoes[n].status == stored_torpedo::st_loaded;
}

// Maps both locations to their positions along the boat and adds the segment times between them.
// For example, location 1 to location 6 runs from line position 1 to 4 and adds segments 0 to 2:
// the bow reload, bow deck reload and bow-stern deck transfer times.
double submarine::get_torp_transfer_time(unsigned from, unsigned to) const
{
	const unsigned l1 = get_location_by_tubenr(from), l2 = get_location_by_tubenr(to);
	if (l1 == no_location || l2 == no_location || l1 == l2)
		return 0;
	// Segment k joins line positions k and k + 1.
	const double segment[5] = {get_bow_reload_time(), get_bow_deck_reload_time(), get_bow_stern_deck_transfer_time(),
				   get_stern_deck_reload_time(), get_stern_reload_time()};
	unsigned a = line_position[l1], b = line_position[l2];
	// The order is normalised so that the loop runs forward; a move costs the same in either
	// direction.
	if (a > b)
		std::swap(a, b);
	double t = 0;
	for (unsigned k = a; k < b; ++k)
		t += segment[k - 1];
	return t;
}

void submarine::transfer_torpedo(unsigned from, unsigned to)
{
	if (from >= stored_torpedoes.size())
		throw error("BUG! transfer_torpedo, from invalid");
	if (to >= stored_torpedoes.size())
		throw error("BUG! transfer_torpedo, to invalid");
	stored_torpedo& src = stored_torpedoes[from];
	stored_torpedo& dst = stored_torpedoes[to];
	// A move starts only from a loaded place into an empty one; any other pair is ignored without
	// error.
	if (src.status != stored_torpedo::st_loaded || dst.status != stored_torpedo::st_empty)
		return;
	// The destination takes the torpedo's data now, while the source keeps its spec until its
	// unloading finishes.
	dst.specfilename = src.specfilename;
	dst.temperature = src.temperature;
	src.status = stored_torpedo::st_unloading;
	dst.status = stored_torpedo::st_reloading;
	src.associated = to;
	dst.associated = from;
	src.remaining_time = dst.remaining_time = get_torp_transfer_time(from, to);
}

// Counts down every place that is moving a torpedo. At zero, a reloading place becomes loaded and
// an unloading place becomes empty. Only tube indices raise the reloaded event, numbered from 1.
void submarine::simulate_transfers(double delta_t)
{
	const unsigned tubes = get_nr_of_bow_tubes() + get_nr_of_stern_tubes();
	for (unsigned i = 0; i < stored_torpedoes.size(); ++i) {
		stored_torpedo& st = stored_torpedoes[i];
		if (st.status != stored_torpedo::st_reloading && st.status != stored_torpedo::st_unloading)
			continue;
		st.remaining_time -= delta_t;
		if (st.remaining_time > 0)
			continue;
		if (st.status == stored_torpedo::st_reloading) {
			st.status = stored_torpedo::st_loaded;
			if (i < tubes)
				gm.add_event(new event_tube_reloaded(i + 1));
		} else {
			st.status = stored_torpedo::st_empty;
			st.specfilename.clear();
		}
	}
}

std::unique_ptr<torpedo> submarine::make_torpedo(const stored_torpedo& st)
{
	// The torpedo is built from the spec file named by the place, with that place's setup.
	xml_doc doc(data_file_handler::instance().get_filename(st.specfilename));
	doc.load();
	return std::make_unique<torpedo>(gm, doc.first_child(), st.setup, torpedo::supply::aboard);
}

// Returns true only when the TDC's speed or run length changed, which tells the caller the
// solution needs recomputing.
bool submarine::aim_tdc_with(const torpedo& t)
{
	if (TDC.torpedo_speed == t.get_torp_speed() && TDC.torpedo_runlength == t.get_range())
		return false;
	TDC.set_torpedo_data(t.get_torp_speed(), t.get_range());
	return true;
}

void submarine::aim_tdc_with_tube(unsigned nr)
{
	if (nr < stored_torpedoes.size() && stored_torpedoes[nr].status == stored_torpedo::st_loaded)
		aim_tdc_with(*make_torpedo(stored_torpedoes[nr]));
}

bool submarine::launch_torpedo(int tube, sea_object* target_obj)
{
	if (!target_obj || target_obj == this)
		return false;
	const unsigned bow = get_nr_of_bow_tubes(), stern = get_nr_of_stern_tubes();
	unsigned nr = 0;
	// A negative tube means any loaded tube on the side facing the target. A relative bearing of
	// 90.4 rounds to 90 and uses the bow group, while 90.6 rounds to 91 and uses the stern group.
	if (tube >= 0) {
		nr = unsigned(tube);
		if (nr >= bow + stern || stored_torpedoes[nr].status != stored_torpedo::st_loaded)
			return false;
	} else {
		const double r = (bearing_and_range_to(*target_obj).first - get_heading()).value_signed();
		const auto [first, end] = std::fabs(std::trunc(r + 0.5)) <= 90 ? get_bow_tube_indices() : get_stern_tube_indices();
		// end serves as the "none loaded" marker checked below.
		nr = end;
		for (unsigned i = first; i < end; ++i)
			if (stored_torpedoes[i].status == stored_torpedo::st_loaded) {
				nr = i;
				break;
			}
		if (nr == end)
			return false;
	}
	if (!TDC.valid_solution)
		return false;
	stored_torpedo& st = stored_torpedoes[nr];
	std::unique_ptr<torpedo> t = make_torpedo(st);
	// The solution must be the one for the torpedo that leaves, not for the speed and range
	// the computer assumed: an electric torpedo runs slower than a steam one. Recomputed
	// (without turning the dial) when they differ.
	if (aim_tdc_with(*t)) {
		TDC.simulate(0);
		if (!TDC.valid_solution)
			return false;
	}

	// Indices at or past the bow count belong to stern tubes, which fire astern.
	const bool stern_tube = nr >= bow;
	const angle direction = stern_tube ? get_heading() + angle(180) : get_heading();
	const angle course = TDC.lead_angle + TDC.parallaxangle + TDC.additional_parallaxangle;
	// The torpedo turns from its launch direction toward the course by the shorter way.
	t->head_to_course(course, direction.clockwise_is_shorter(course) ? 1 : -1, true);
	// The torpedo starts half a hull length plus the clearance out along the launch direction, at
	// the boat's own depth.
	const double l = get_length() / 2.0 + launch_clearance_m;
	const vector2t<double> dir = direction.direction();
	t->launch(position + vector3t<double>(dir.x * l, dir.y * l, 0), direction);
	// Ownership passes to the game; the tube is emptied only after the launch has succeeded.
	gm.spawn_torpedo(t.release());
	st.status = stored_torpedo::st_empty;
	return true;
}
