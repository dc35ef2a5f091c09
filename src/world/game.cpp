#include "world/game.h"

#include "foundation/cleanup.h"
#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "math/rnd.h"
#include "land/terrain.h"
#include "ocean/particle.h"
#include "ocean/water.h"
#include "vessels/airplane.h"
#include "vessels/depth_charge.h"
#include "vessels/gun_shell.h"
#include "vessels/sensors.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"
#include "vessels/torpedo.h"
#include "render/system.h"
#include "vessels/water_splash.h"
#include "world/convoy.h"
#include "world/event.h"
#include "world/events.h"
#include "world/particle_step.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Ambient noise is that of a calm sea.
constexpr double listening_sea_state = 0.2;
// A listener hears its own machinery as a vessel this far away, m.
constexpr double own_noise_distance_m = 50.0;
// The passive sonar over ships tests only this many of the nearest ships.
constexpr unsigned sonar_nearest_ships = 5;

double to_decibels(double strength)
{
	return strength < 1.0 ? 0.0 : 10.0 * std::log10(strength);
}

}

game::game() = default;

std::uint32_t game::new_game_seed()
{
	// Two 15-bit draws: 30 bits.
	const auto high = std::uint32_t(rand15());
	return high << 15 | std::uint32_t(rand15());
}

game::~game()
{
	// Jobs first: they may refer to anything else the game owns.
	jobs.clear();
}

// ---- the step

void game::simulate(double delta_t)
{
	if (!is_editor() && run_state != running)
		return;
	// Emptied once per call, not per sub-step: the game loop evaluates the list after the
	// call, and a hit or a sinking of an early sub-step must reach the player too.
	events.clear();
	if (delta_t > max_sub_step_s) {
		const unsigned n = unsigned(delta_t / max_sub_step_s + 0.001 + 1.0);
		const double s = delta_t / n;
		double remaining = delta_t;
		for (unsigned i = 0; i + 1 < n; ++i) {
			simulate_sub_step(s);
			remaining -= s;
		}
		simulate_sub_step(remaining);
		return;
	}
	simulate_sub_step(delta_t);
}

double game::calendar_end_s()
{
	return double(date(1946, 1, 1).get_linear_time());
}

void game::simulate_sub_step(double delta_t)
{
	if (!is_editor() && run_state != running)
		return;
	// The calendar, and with it every date the game shows and saves, ends with 1945: the
	// game ends there (the editor's clock just stops), so that it never holds a time that
	// no save could keep.
	if (!(time + delta_t < calendar_end_s())) {
		if (!is_editor()) {
			run_state = war_over;
			log::instance().append(log::level_info, "the war is over: the game's clock reached 1946-01-01");
		}
		return;
	}

	for (auto& [accumulated, j] : jobs) {
		accumulated += delta_t;
		if (j->get_period() <= accumulated) {
			accumulated -= j->get_period();
			j->run();
		}
	}

	if (!is_editor()) {
		if (!player->is_alive()) {
			run_state = player_killed;
			// What ended the boat is told where it happened: a depth charge or the crushing
			// sea kills it outright and says so, a shell or a torpedo sinks it and says so.
			// A boat that sinks with none of them telling (one loaded already sinking) still
			// leaves a line, so that no end of the boat goes unexplained in the log.
			auto* boat = dynamic_cast<ship*>(player);
			if (boat && !boat->is_dead())
				boat->log_loss("submarine lost: sunk, cause unknown");
			return;
		}
		// Submarines do not count: a game of the player alone has nothing left to do.
		if (ships.empty() && torpedoes.empty() && depth_charges.empty() && airplanes.empty() &&
		    gun_shells.empty()) {
			run_state = no_targets_left;
			log::instance().append(log::level_info, "no targets left: nothing but submarines is left at sea");
			return;
		}
	}

	compute_max_view_dist();
	const bool record_trail = time >= last_trail_time + TRAIL_TIME;
	if (record_trail)
		last_trail_time = time;

	double nearest = 1e10;
	cleanup(ships);
	cleanup(submarines);
	cleanup(airplanes);
	cleanup(torpedoes);
	cleanup(depth_charges);
	cleanup(gun_shells);
	cleanup(water_splashes);
	simulate_objects_mt(delta_t, 0, 1, record_trail, nearest);
	convoys.compact();
	// After every object has moved, so that each pair is judged where both now stand.
	check_collisions();
	time += delta_t;
	pings.remove_if([this](const ping& p) { return time - p.time > ping_lifetime_s; });

	if (!is_editor() && nearest > contact_lost_distance_m) {
		run_state = contact_lost;
		log::instance().append(log::level_info, "contact lost: no other vessel is left within " +
								std::to_string(long(contact_lost_distance_m / 1000)) +
								" km of the player");
	}
}

void game::simulate_objects_mt(double delta_t, unsigned first, unsigned step, bool record_trail,
			       double& nearest)
{
	const double now = time;
	auto run = [delta_t](sea_object* s) {
		try {
			s->simulate(delta_t);
		} catch (const sea_object::is_dead_exception&) {
			// A dead object passes through its last stages this way.
		}
	};
	auto run_with_trail = [&](ship* s) {
		try {
			s->simulate(delta_t);
			if (record_trail)
				s->remember_position(now);
		} catch (const sea_object::is_dead_exception&) {
		}
	};
	auto measure = [&](const sea_object* s) {
		// Every vessel still listed counts, alive, sinking or dead.
		if (s != player)
			nearest = std::min(nearest, s->get_pos().distance(player->get_pos()));
	};
	// The sizes are read anew after every element: objects spawned during the step are
	// stepped in the same pass.
	for (std::size_t i = first; i < ships.size(); i += step) {
		measure(ships[i]);
		run_with_trail(ships[i]);
	}
	for (std::size_t i = first; i < submarines.size(); i += step) {
		measure(submarines[i]);
		run_with_trail(submarines[i]);
	}
	for (std::size_t i = first; i < airplanes.size(); i += step) {
		measure(airplanes[i]);
		run(airplanes[i]);
	}
	for (std::size_t i = first; i < torpedoes.size(); i += step)
		run_with_trail(torpedoes[i]);
	for (std::size_t i = first; i < depth_charges.size(); i += step)
		run(depth_charges[i]);
	for (std::size_t i = first; i < gun_shells.size(); i += step)
		run(gun_shells[i]);
	for (std::size_t i = first; i < water_splashes.size(); i += step)
		run(water_splashes[i]);
	for (std::size_t i = first; i < convoys.size(); i += step)
		if (convoy* c = convoys[i])
			c->simulate(delta_t);
	// The particles owe their steps in one list, which one stepping pass keeps.
	if (first == 0)
		simulate_particles(delta_t);
}

void game::simulate_particles(double delta_t)
{
	particles.step(delta_t, *this);
}

// ---- jobs and frozen time

void game::register_job(job* j)
{
	std::unique_ptr<job> owned(j);
	jobs.emplace_back(0.0, std::move(owned));
}

void game::unregister_job(job* j)
{
	const auto it = std::find_if(jobs.begin(), jobs.end(), [j](const auto& e) { return e.second.get() == j; });
	if (it == jobs.end())
		throw error("[game::unregister_job] job not found in list");
	jobs.erase(it);
}

unsigned game::millisec() const
{
	return system::instance().millisec();
}

void game::freeze_time()
{
	if (freeze_start)
		throw error("freeze_time() called twice!");
	freeze_start = millisec();
}

void game::unfreeze_time()
{
	if (freeze_start)
		frozen_time += millisec() - *freeze_start;
	freeze_start.reset();
}

unsigned game::take_frozen_time()
{
	if (freeze_start)
		throw error("freeze_time() called without unfreeze_time() call");
	const unsigned f = frozen_time;
	frozen_time = 0;
	return f;
}

void game::add_logbook_entry(const std::string& text)
{
	const date d(static_cast<unsigned>(time));
	player_logbook.add_entry(texts::numeric_from_daytime(d) + " : " + text);
}

double game::get_depth_factor(const vector3t<double>& pos) const
{
	return 1.0 - 0.5 * pos.z / 400.0;
}

// ---- sensing

namespace {

// The observer's sensor of kind S in its slot; null for no observer, an empty slot or a
// sensor of another kind.
template <class S>
S* sensor_of(sea_object* observer, sea_object::sensor_system slot)
{
	return observer ? dynamic_cast<S*>(observer->get_sensor(slot)) : nullptr;
}

template <class S>
const S* sensor_of(const sea_object* observer, sea_object::sensor_system slot)
{
	return observer ? dynamic_cast<const S*>(observer->get_sensor(slot)) : nullptr;
}

// The elementary query: every entry of `list`, in order, other than the observer, that
// passes `keep` and that the observer's sensor of kind S detects; nothing without such a
// sensor.
template <class S, class T, class Keep>
std::vector<T*> detected(const game* gm, const sea_object* observer, sea_object::sensor_system slot,
			 const ptrvector<T>& list, Keep keep)
{
	std::vector<T*> result;
	const S* s = sensor_of<S>(observer, slot);
	// Whether the sensor works at all is the observer's matter: asked once, not per entry.
	if (!s || !s->is_operational(observer))
		return result;
	result.reserve(list.size());
	for (T* c : list)
		if (c && c != observer && keep(c) && s->detects(gm, observer, c))
			result.push_back(c);
	return result;
}

bool is_valid_reference(const sea_object* s)
{
	return s->is_reference_ok();
}

bool any(const sea_object*)
{
	return true;
}

// Every entry of `list` but the observer that passes `keep`, with no sensor asked.
template <class T, class Keep>
std::vector<T*> listed(const sea_object* observer, const ptrvector<T>& list, Keep keep)
{
	std::vector<T*> result;
	result.reserve(list.size());
	for (T* c : list)
		if (c && c != observer && keep(c))
			result.push_back(c);
	return result;
}

}

std::vector<ship*> game::visible_ships(const sea_object* observer) const
{
	return detected<lookout_sensor>(this, observer, sea_object::lookout_system, ships, is_valid_reference);
}

std::vector<submarine*> game::visible_submarines(const sea_object* observer) const
{
	return detected<lookout_sensor>(this, observer, sea_object::lookout_system, submarines, is_valid_reference);
}

std::vector<airplane*> game::visible_airplanes(const sea_object* observer) const
{
	return detected<lookout_sensor>(this, observer, sea_object::lookout_system, airplanes, is_valid_reference);
}

std::vector<torpedo*> game::visible_torpedoes(const sea_object* observer) const
{
	return listed(observer, torpedoes, is_valid_reference);
}

std::vector<depth_charge*> game::visible_depth_charges(const sea_object* observer) const
{
	return detected<lookout_sensor>(this, observer, sea_object::lookout_system, depth_charges, is_valid_reference);
}

std::vector<gun_shell*> game::visible_gun_shells(const sea_object* observer) const
{
	return detected<lookout_sensor>(this, observer, sea_object::lookout_system, gun_shells, is_valid_reference);
}

std::vector<water_splash*> game::visible_water_splashes(const sea_object* observer) const
{
	return listed(observer, water_splashes, any);
}

std::vector<particle*> game::visible_particles(const sea_object* observer) const
{
	std::vector<particle*> result;
	const lookout_sensor* s = sensor_of<lookout_sensor>(observer, sea_object::lookout_system);
	if (!s)
		return result;
	const ptrvector<particle>& all = particles.settled();
	result.reserve(all.size());
	for (std::size_t i = 0; i < all.size(); ++i) {
		particle* p = all[i];
		if (!p)
			throw error("particles[i] is 0!");
		if (s->is_detected(this, observer, p))
			result.push_back(p);
	}
	return result;
}

namespace {

// Appends the entries of every part in order, reserving the room once.
template <class... L>
std::vector<sea_object*> concatenate(const L&... parts)
{
	std::vector<sea_object*> result;
	result.reserve((parts.size() + ...));
	(result.insert(result.end(), parts.begin(), parts.end()), ...);
	return result;
}

}

std::vector<sea_object*> game::visible_surface_objects(const sea_object* observer) const
{
	// Seen and on radar, duplicates kept.
	return concatenate(visible_ships(observer), visible_submarines(observer), visible_airplanes(observer),
			   radar_ships(observer), radar_submarines(observer));
}

std::vector<sea_object*> game::visible_sea_objects(const sea_object* observer) const
{
	return concatenate(visible_ships(observer), visible_submarines(observer), visible_airplanes(observer),
			   visible_torpedoes(observer));
}

std::vector<sonar_contact> game::sonar_ships(const sea_object* observer) const
{
	std::vector<sonar_contact> result;
	const passive_sonar_sensor* s = sensor_of<passive_sonar_sensor>(observer, sea_object::passive_sonar_system);
	if (!s || !s->is_operational(observer))
		return result;
	// The nearest ships, nearest first; a ship at the same distance as a kept one goes behind it.
	std::array<std::pair<double, ship*>, sonar_nearest_ships> nearest;
	nearest.fill({1e30, nullptr});
	const vector2t<double> opos = observer->get_pos().xy();
	for (ship* c : ships) {
		if (!c || !c->is_reference_ok() || c == observer)
			continue;
		const double q = c->get_pos().xy().square_distance(opos);
		auto place = std::find_if(nearest.begin(), nearest.end(), [q](const auto& e) { return e.first > q; });
		if (place == nearest.end())
			continue;
		std::move_backward(place, nearest.end() - 1, nearest.end());
		*place = {q, c};
	}
	for (const auto& e : nearest) {
		if (!e.second)
			break;
		if (s->detects(this, observer, e.second))
			result.emplace_back(e.second->get_pos().xy(), e.second->get_class());
	}
	return result;
}

std::vector<sonar_contact> game::sonar_submarines(const sea_object* observer) const
{
	const std::vector<submarine*> heard = detected<passive_sonar_sensor>(
		this, observer, sea_object::passive_sonar_system, submarines, is_valid_reference);
	std::vector<sonar_contact> result;
	result.reserve(heard.size());
	for (const submarine* c : heard)
		result.emplace_back(c->get_pos().xy(), c->get_class());
	return result;
}

std::vector<sonar_contact> game::sonar_sea_objects(const sea_object* observer) const
{
	std::vector<sonar_contact> result = sonar_ships(observer);
	const std::vector<sonar_contact> subs = sonar_submarines(observer);
	result.insert(result.end(), subs.begin(), subs.end());
	return result;
}

std::vector<submarine*> game::radar_submarines(const sea_object* observer) const
{
	return detected<radar_sensor>(this, observer, sea_object::radar_system, submarines, any);
}

std::vector<ship*> game::radar_ships(const sea_object* observer) const
{
	return detected<radar_sensor>(this, observer, sea_object::radar_system, ships, any);
}

std::vector<sea_object*> game::radar_sea_objects(const sea_object* observer) const
{
	return concatenate(radar_ships(observer), radar_submarines(observer));
}

namespace {

// The vessel of `list` that the observer's lookout sees alive nearest to `bearing`, less
// than 30 degrees off it; the earlier one of two equally near.
template <class T>
T* in_direction(const game* gm, const sea_object* observer, const ptrvector<T>& list, const angle& bearing)
{
	constexpr double max_difference_deg = 30.0;
	const lookout_sensor* s = sensor_of<lookout_sensor>(observer, sea_object::lookout_system);
	if (!s)
		return nullptr;
	T* best = nullptr;
	double best_difference = max_difference_deg;
	const vector2t<double> opos = observer->get_pos().xy();
	for (T* c : list) {
		if (!c || c == observer || !s->is_detected(gm, observer, c) || !c->is_alive())
			continue;
		const double d = bearing.diff(angle(c->get_pos().xy() - opos));
		if (d < best_difference) {
			best = c;
			best_difference = d;
		}
	}
	return best;
}

}

ship* game::ship_in_direction_from_pos(const sea_object* observer, const angle& bearing) const
{
	return in_direction(this, observer, ships, bearing);
}

submarine* game::sub_in_direction_from_pos(const sea_object* observer, const angle& bearing) const
{
	return in_direction(this, observer, submarines, bearing);
}

sea_object* game::contact_in_direction(const sea_object* observer, const angle& bearing) const
{
	if (ship* s = ship_in_direction_from_pos(observer, bearing))
		return s;
	return sub_in_direction_from_pos(observer, bearing);
}

std::vector<vector2t<double>> game::convoy_positions() const
{
	std::vector<vector2t<double>> result;
	result.reserve(convoys.size());
	for (const convoy* c : convoys)
		if (c)
			result.push_back(c->get_pos());
	return result;
}

torpedo* game::get_torpedo_for_camera_track(unsigned n) const
{
	if (n < torpedoes.size() && torpedoes[n] && torpedoes[n]->is_reference_ok())
		return torpedoes[n];
	return nullptr;
}

sea_object* game::sonar_acoustical_torpedo_target(const torpedo* t) const
{
	const passive_sonar_sensor* s = sensor_of<passive_sonar_sensor>(t, sea_object::passive_sonar_system);
	if (!s)
		return nullptr;
	sea_object* best = nullptr;
	double loudest = 0;
	auto listen = [&](sea_object* v) {
		double strength = 0;
		if (v && v != t && s->is_detected(strength, this, t, v) && strength > loudest) {
			best = v;
			loudest = strength;
		}
	};
	for (ship* v : ships)
		listen(v);
	for (submarine* v : submarines)
		listen(v);
	return best;
}

void game::ping_ASDIC(std::list<vector3t<double>>& contacts, sea_object* pinger, const bool& sweep,
		      const angle& direction)
{
	active_sonar_sensor* s = sensor_of<active_sonar_sensor>(pinger, sea_object::active_sonar_system);
	if (!s)
		return;
	if (!sweep)
		s->set_bearing(direction - pinger->get_heading());
	const vector3t<double> pos = pinger->get_pos();
	pings.emplace_back(pos.xy(), s->get_bearing() + pinger->get_heading(), time, s->get_range(),
			   angle(s->get_detection_cone()));
	add_event(new event_ping(pos));
	// The echo's position is off by -20..20 whole metres on each axis.
	constexpr double error_steps = 40.0, error_offset_m = 20.0;
	for (submarine* sub : submarines) {
		if (!sub || sub == pinger || !s->is_detected(this, pinger, sub))
			continue;
		const double ez = std::trunc(rnd() * error_steps) - error_offset_m;
		const double ey = std::trunc(rnd() * error_steps) - error_offset_m;
		const double ex = std::trunc(rnd() * error_steps) - error_offset_m;
		contacts.push_back(sub->get_pos() + vector3t<double>(ex, ey, ez));
	}
	if (sweep) {
		// A boat creeping submerged on its motors keeps turning the search round; every
		// other pinger sweeps its forward sector.
		const auto* boat = dynamic_cast<const submarine*>(pinger);
		const bool creeping = boat && boat->is_submerged() && boat->is_electric_engine();
		s->auto_move_bearing(creeping ? sensor::rotate : sensor::sweep);
	}
}

std::pair<double, noise> game::sonar_listen_ships(const ship* listener, angle direction) const
{
	noise sum;
	sum += noise::compute_ambient_noise_strength(listening_sea_state);
	sum += listener->get_noise_signature().compute_signal_strength(own_noise_distance_m, listener->get_speed(),
									 false);
	// Each side of the hull has its own array: only vessels on the listening side are heard.
	// Dead ahead and dead astern count as starboard.
	const bool starboard = direction.value_signed() >= 0.0;
	const vector2t<double> lpos = listener->get_pos().xy();
	auto listen = [&](const ship* v) {
		if (!v || v == listener)
			return;
		const vector2t<double> d = v->get_pos().xy() - lpos;
		const angle relative = angle(d) - listener->get_heading();
		if ((relative.value_signed() >= 0.0) != starboard)
			return;
		noise s = v->get_noise_signature().compute_signal_strength(d.length(), v->get_speed(),
									   v->screw_cavitation());
		for (unsigned i = 0; i < noise::nr_of_bands; ++i)
			s[i] *= compute_signal_strength_GHG(relative, noise::typical_frequency[i], direction);
		sum += s;
	};
	for (const ship* v : ships)
		listen(v);
	for (const submarine* v : submarines)
		listen(v);

	const double total = sum.compute_total_noise_strength();
	const double total_db = total < 1.0 ? 0.0 : std::trunc(10.0 * std::log10(total));
	noise bands_db;
	for (unsigned i = 0; i < noise::nr_of_bands; ++i)
		bands_db[i] = to_decibels(sum[i]);
	return {total_db, bands_db};
}

// ---- water

double game::compute_water_height(const vector2t<double>& pos) const
{
	return mywater ? mywater->get_height(pos) : 0.0;
}

void game::compute_water_heights(const float* x, const float* y, float* h, std::size_t n) const
{
	if (!mywater) {
		std::fill(h, h + n, 0.0f);
		return;
	}
	mywater->get_waves().get_heights(x, y, h, n);
}

void game::water_height_bounds(float& lo, float& hi) const
{
	lo = hi = 0.0f;
	if (!mywater)
		return;
	if (const water_phases::wavetile_phase* p = mywater->get_waves().get_current_phase()) {
		lo = p->min_height;
		hi = p->max_height;
	} else {
		lo = -std::numeric_limits<float>::infinity();
		hi = std::numeric_limits<float>::infinity();
	}
}

void game::create_water()
{
	mywater = std::make_unique<water>(time, sea_seed);
}

void game::create_terrain()
{
	const std::string dir = get_data_dir() + "maps/terrain/";
	// 11 detail levels: the tile level and ten finer ones down to the ground under the bow.
	terrain_source = std::make_unique<terrain<short>>(dir + "terrain.xml", dir, 11);
}

height_generator& game::get_height_generator() const
{
	if (!terrain_source)
		throw error("game: this game has no terrain");
	return *terrain_source;
}

// ---- objects

void game::spawn_ship(ship* s)
{
	ships.push_back(s);
}

void game::spawn_submarine(submarine* s)
{
	submarines.push_back(s);
}

void game::spawn_airplane(airplane* a)
{
	airplanes.push_back(a);
}

void game::spawn_torpedo(torpedo* t)
{
	torpedoes.push_back(t);
}

void game::spawn_convoy(convoy* c)
{
	convoys.push_back(c);
}

void game::spawn_depth_charge(depth_charge* dc)
{
	depth_charges.push_back(dc);
	add_event(new event_depth_charge_in_water(dc->get_pos()));
}

void game::spawn_gun_shell(gun_shell* s, double calibre_mm)
{
	gun_shells.push_back(s);
	constexpr double light_calibre_mm = 120.0, medium_calibre_mm = 200.0;
	const vector3t<double> pos = s->get_pos();
	if (calibre_mm <= light_calibre_mm)
		add_event(new event_gunfire_light(pos));
	else if (calibre_mm <= medium_calibre_mm)
		add_event(new event_gunfire_medium(pos));
	else
		add_event(new event_gunfire_heavy(pos));
}

void game::spawn_water_splash(water_splash* s)
{
	water_splashes.push_back(s);
}

void game::add_event(event* e)
{
	events.push_back(e);
}

void game::spawn_particle(particle* p)
{
	particles.add(p);
}

unsigned game::save_ptr(const sea_object* s) const
{
	if (!s)
		return 0;
	if (dynamic_cast<const submarine*>(s)) {
		const auto it = std::find(submarines.begin(), submarines.end(), s);
		if (it == submarines.end())
			throw error("could not translate ptr to submarine nr");
		return unsigned(it - submarines.begin()) + 1;
	}
	if (dynamic_cast<const ship*>(s)) {
		const auto it = std::find(ships.begin(), ships.end(), s);
		if (it == ships.end())
			throw error("could not translate ptr to ship nr");
		return unsigned(submarines.size() + (it - ships.begin())) + 1;
	}
	if (dynamic_cast<const airplane*>(s)) {
		const auto it = std::find(airplanes.begin(), airplanes.end(), s);
		if (it == airplanes.end())
			throw error("could not translate ptr to airplane nr");
		return unsigned(submarines.size() + ships.size() + (it - airplanes.begin())) + 1;
	}
	throw error("could not translate ptr to submarine, ship or airplane");
}

sea_object* game::load_ptr(unsigned nr) const
{
	if (nr == 0)
		return nullptr;
	const std::size_t i = nr - 1;
	if (i < submarines.size())
		return submarines[i];
	if (i < submarines.size() + ships.size())
		return ships[i - submarines.size()];
	if (i < submarines.size() + ships.size() + airplanes.size())
		return airplanes[i - submarines.size() - ships.size()];
	throw error("could not translate nr to submarine, ship or airplane ptr");
}

ship* game::load_ship_ptr(unsigned nr) const
{
	if (nr <= submarines.size() || nr > submarines.size() + ships.size())
		throw error("could not translate nr to ship ptr");
	return ships[nr - submarines.size() - 1];
}

unsigned game::save_ptr(const convoy* c) const
{
	if (!c)
		return 0;
	const auto it = std::find(convoys.begin(), convoys.end(), c);
	if (it == convoys.end())
		throw error("could not translate convoy ptr to nr");
	return unsigned(it - convoys.begin()) + 1;
}

convoy* game::load_convoy_ptr(unsigned nr) const
{
	if (nr == 0)
		return nullptr;
	if (nr > convoys.size())
		throw error("could not translate nr to convoy ptr");
	return convoys[nr - 1];
}
