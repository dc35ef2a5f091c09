// The random convoy battle: one generated convoy at the origin, at a random hour of the
// chosen part of the day, and the player's boat on a random bearing just inside the range at
// which its lookouts see the convoy, or farther out where the escorts would find it, heading
// back towards it.

#include "world/game.h"

#include "foundation/datadirs.h"
#include "foundation/xml.h"
#include "land/terrain.h"
#include "math/rnd.h"
#include "ocean/particle.h"
#include "ocean/water.h"
#include "resources/model.h"
#include "vessels/airplane.h"
#include "vessels/depth_charge.h"
#include "vessels/gun_shell.h"
#include "vessels/sensors.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"
#include "vessels/torpedo.h"
#include "vessels/water_splash.h"
#include "world/convoy.h"
#include "world/event.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// The search for the range at which the lookout just sees a ship stops this close, m.
constexpr double range_resolution_m = 50.0;
// Room left between the boat and the ranges at which the escorts find it, m: what they run in
// the first ten minutes at a convoy's speed.
constexpr double escort_approach_m = 3000.0;
// Depth of a boat that starts a battle outside full daylight, m (negative: below the sea).
constexpr double start_depth_m = -12.0;
// A day or night battle starts at least this far from dusk or dawn, s: the boat stands up
// to some 30 km from the convoy, a minute of local time away.
constexpr double light_margin_s = 300.0;
// The window of a battle is searched for the light in these steps, s.
constexpr double light_search_step_s = 60.0;
// The twilight of a dawn or dusk battle is looked for this long before and after its window, h.
constexpr double twilight_search_h = 4.0;
// Hours of the dawn and the dusk window.
constexpr double dawn_from_h = 6.0, dusk_from_h = 18.0, twilight_window_h = 2.0;

// Whether the sun climbs at a game time at the origin.
bool sun_rises(double t)
{
	vector3t<double> before, after;
	game::light_brightness_at(t - light_search_step_s, vector3t<double>(), before);
	game::light_brightness_at(t + light_search_step_s, vector3t<double>(), after);
	return after.z > before.z;
}

// Twilight lasts well under the two hours of the clock's window, and the season moves it: the
// drawn hour's place in its window becomes the start's place in the morning's (dawn) or the
// evening's (dusk) twilight nearest the window, of which `fits` tells the moments some minutes
// inside. Where no such twilight is found, the drawn hour stands.
template <class F>
double twilight_start(double midnight, double hour, bool dawn, F fits)
{
	const double from_h = dawn ? dawn_from_h : dusk_from_h;
	const double share = std::clamp((hour - from_h) / twilight_window_h, 0.0, 1.0);
	const double drawn = midnight + hour * 3600.0;
	const double first = midnight + (from_h - twilight_search_h) * 3600.0;
	const double last = midnight + (from_h + twilight_window_h + twilight_search_h) * 3600.0;
	double lo = 0.0, hi = 0.0, best_off = std::numeric_limits<double>::infinity();
	double run_lo = -1.0, run_hi = 0.0;
	for (double t = first; t <= last + light_search_step_s; t += light_search_step_s) {
		const bool inside = t <= last && fits(t) && sun_rises(t) == dawn;
		if (inside) {
			if (run_lo < 0.0)
				run_lo = t;
			run_hi = t;
			continue;
		}
		if (run_lo < 0.0)
			continue;
		const double off = drawn < run_lo ? run_lo - drawn : (drawn > run_hi ? drawn - run_hi : 0.0);
		if (off < best_off) {
			best_off = off;
			lo = run_lo;
			hi = run_hi;
		}
		run_lo = -1.0;
	}
	if (!std::isfinite(best_off))
		return drawn;
	return lo + share * (hi - lo);
}

}

double game::convoy_battle_start_hour(unsigned timeofday)
{
	switch (timeofday) {
	case 0: {
		// From 20:00 into the small hours: past midnight it wraps to the same calendar day.
		const double h = 20.0 + 10.0 * rnd();
		return h - 24.0 * std::trunc(h / 24.0);
	}
	case 1:
		return 6.0 + 2.0 * rnd();
	case 2:
		return 8.0 + 10.0 * rnd();
	case 3:
		return 18.0 + 2.0 * rnd();
	default:
		return 0.0;
	}
}

double game::convoy_battle_start_time(unsigned timeofday, const date& battle_date)
{
	const double midnight = battle_date.get_linear_time();
	const double hour = convoy_battle_start_hour(timeofday);
	const double drawn = midnight + hour * 3600.0;
	if (timeofday > 3)
		return drawn;
	// The battle is fought at the origin. Its hours go by the clock, the light by the sun at
	// that place and season, so the window's edges can fall into another light.
	const vector3t<double> origin;
	const daylight wanted = timeofday == 0 ? daylight::night : timeofday == 2 ? daylight::day : daylight::twilight;
	auto fits = [&](double t) {
		return daylight_at(t - light_margin_s, origin) == wanted && daylight_at(t, origin) == wanted &&
		       daylight_at(t + light_margin_s, origin) == wanted;
	};
	if (timeofday == 1 || timeofday == 3)
		return twilight_start(midnight, hour, timeofday == 1, fits);
	if (fits(drawn))
		return drawn;
	double best = drawn, best_off = std::numeric_limits<double>::infinity();
	auto search = [&](double from_h, double to_h) {
		for (double t = midnight + from_h * 3600.0; t <= midnight + to_h * 3600.0; t += light_search_step_s)
			if (std::abs(t - drawn) < best_off && fits(t)) {
				best = t;
				best_off = std::abs(t - drawn);
			}
	};
	// Within the hours the draw can give: 08:00 to 18:00 by day; by night the small hours
	// and the evening of the same date.
	if (timeofday == 2) {
		search(8.0, 18.0);
	} else {
		search(0.0, 6.0);
		search(20.0, 24.0);
	}
	// Where the window holds no such moment at all, the draw stands.
	return best;
}

game::game(const std::string& subtype, unsigned cvsize, unsigned cvesc, unsigned timeofday, const date& battle_date,
	   const player_info& pi, unsigned nr_of_players)
	: game(subtype, cvsize, cvesc, timeofday, battle_date, pi, nr_of_players, surroundings::sea_and_terrain)
{
}

game::game(const std::string& subtype, unsigned cvsize, unsigned cvesc, unsigned timeofday, const date& battle_date,
	   const player_info& pi, unsigned nr_of_players, surroundings around)
{
	player_record = pi;
	time = convoy_battle_start_time(timeofday, battle_date);
	equipment_date = date(unsigned(time));
	create_surroundings(around);

	convoys.push_back(new convoy(*this, convoy::types(cvsize), convoy::esctypes(cvesc)));

	const std::string specfile = data_file_handler::instance().get_filename(subtype);
	const lookout_sensor lookout;
	for (unsigned k = 0; k < nr_of_players; ++k) {
		xml_doc spec(specfile);
		spec.load();
		auto sub = std::make_unique<submarine>(*this, spec.first_child());
		sub->set_skin_layout(model::default_layout);
		sub->init_fill_torpedo_tubes(equipment_date);
		if (k == 0) {
			// The view distance of this hour at the boat decides how far off it starts.
			player = sub.get();
			compute_max_view_dist();
		}

		const angle bearing(360.0 * rnd());
		const double s = bearing.sin(), c = bearing.cos();
		auto place = [&](double dist, double z) { sub->manipulate_position(vector3t<double>(s * dist, c * dist, z)); };
		// The largest of the ranges at which each ship is just seen along the bearing.
		double dist = 0.0;
		for (const ship* target : ships) {
			double hi = max_view_dist, lo = 0.0, mid = hi / 2.0;
			place(mid, 0.0);
			while (hi - lo > range_resolution_m) {
				if (lookout.is_detected(this, sub.get(), target))
					lo = mid;
				else
					hi = mid;
				mid = (lo + hi) / 2.0;
				place(mid, 0.0);
			}
			dist = std::max(dist, mid);
		}
		const bool daylight = timeofday == 2;
		const double z = daylight ? 0.0 : start_depth_m;
		// Nor does the boat start where an escort finds it at once: it moves out along the
		// bearing until no escort's lookout sees it and no escort's radar reaches it, even
		// with the escorts some minutes nearer.
		auto found_by = [&](const ship& escort) {
			if (lookout.is_detected(this, &escort, sub.get()))
				return true;
			const sensor* radar = escort.get_sensor(sea_object::radar_system);
			return radar && sub->surface_visibility(escort.get_pos().xy()) > 0.0 &&
			       escort.get_pos().xy().distance(sub->get_pos().xy()) < radar->get_range();
		};
		auto found = [&](double d) {
			place(d - escort_approach_m, z);
			for (const convoy* cv : convoys)
				for (const convoy::member& m : cv->get_escorts())
					if (found_by(*m.first))
						return true;
			return false;
		};
		while (found(dist))
			dist += range_resolution_m;
		place(dist, z);
		// Within a quarter turn either side of the course back to the convoy's centre.
		sub->manipulate_heading(bearing + angle(90.0 + 180.0 * rnd()));
		// Out of full daylight the boat waits under water, as one that dived there.
		sub->start_submerged();
		// Until its commander's first order the boat keeps that heading; with the rudder
		// amidships the waves would turn it.
		sub->hold_course();
		submarines.push_back(sub.release());
	}

	player = submarines.empty() ? nullptr : submarines[0];
	run_state = running;
	last_trail_time = time - TRAIL_TIME;
}
