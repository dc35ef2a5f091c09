#include "world/game.h"

#include "foundation/cleanup.h"
#include "foundation/error.h"
#include "ocean/particle.h"
#include "ocean/water.h"
#include "vessels/airplane.h"
#include "vessels/depth_charge.h"
#include "vessels/gun_shell.h"
#include "vessels/sensors.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"
#include "vessels/water_splash.h"
#include "world/event.h"
#include "world/events.h"

#include <algorithm>
#include <cmath>

namespace {

// The observer's sensor of kind S in its slot, or null when the slot is empty or holds
// another kind.
template <class S>
const S* sensor_of(const sea_object* observer, sea_object::sensor_system slot)
{
	return dynamic_cast<const S*>(observer->get_sensor(slot));
}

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

game::~game() = default;

// ---- the step

void game::simulate(double delta_t)
{
	if (!is_editor() && run_state != running)
		return;
	if (delta_t > max_sub_step_s) {
		const unsigned n = unsigned(delta_t / max_sub_step_s + 0.001 + 1.0);
		const double s = delta_t / n;
		double remaining = delta_t;
		for (unsigned i = 0; i + 1 < n; ++i) {
			simulate(s);
			remaining -= s;
		}
		simulate(remaining);
		return;
	}
	simulate_sub_step(delta_t);
}

void game::simulate_sub_step(double delta_t)
{
	events.clear();

	if (!is_editor()) {
		if (!player->is_alive()) {
			run_state = player_killed;
			return;
		}
		// Submarines do not count: a game of the player alone has nothing left to do.
		if (ships.empty() && depth_charges.empty() && airplanes.empty() && gun_shells.empty()) {
			run_state = no_targets_left;
			return;
		}
	}

	double nearest = 1e10;
	cleanup(ships);
	cleanup(submarines);
	cleanup(airplanes);
	cleanup(depth_charges);
	cleanup(gun_shells);
	cleanup(water_splashes);
	simulate_objects(delta_t, nearest);
	particles.compact();
	time += delta_t;

	if (!is_editor() && nearest > contact_lost_distance_m)
		run_state = contact_lost;
}

void game::simulate_objects(double delta_t, double& nearest)
{
	auto step_vessel = [&](sea_object* s) {
		// Every vessel still listed counts, alive, sinking or dead.
		if (s != player) {
			const double d = s->get_pos().distance(player->get_pos());
			nearest = std::min(nearest, d);
		}
		try {
			s->simulate(delta_t);
		} catch (const sea_object::is_dead_exception&) {
			// A dead object passes through its last stages this way.
		}
	};
	// The sizes are read anew after every element: objects spawned during the step are
	// stepped in the same pass.
	for (std::size_t i = 0; i < ships.size(); ++i)
		step_vessel(ships[i]);
	for (std::size_t i = 0; i < submarines.size(); ++i)
		step_vessel(submarines[i]);
	for (std::size_t i = 0; i < airplanes.size(); ++i)
		step_vessel(airplanes[i]);
	auto step = [delta_t](sea_object* s) {
		try {
			s->simulate(delta_t);
		} catch (const sea_object::is_dead_exception&) {
		}
	};
	for (std::size_t i = 0; i < depth_charges.size(); ++i)
		step(depth_charges[i]);
	for (std::size_t i = 0; i < gun_shells.size(); ++i)
		step(gun_shells[i]);
	for (std::size_t i = 0; i < water_splashes.size(); ++i)
		step(water_splashes[i]);
	for (std::size_t i = 0; i < particles.size(); ++i) {
		particle* p = particles[i];
		if (!p)
			continue;
		if (p->is_defunct())
			particles.reset(i, nullptr);
		else
			p->simulate(*this, delta_t);
	}
}

double game::get_depth_factor(const vector3t<double>& pos) const
{
	return 1.0 - 0.5 * pos.z / 400.0;
}

// ---- sensing

namespace {

// The elementary query: every entry of `list`, in order, that passes `keep` and that the
// observer's sensor of kind S detects; nothing without such a sensor.
template <class S, class T, class Keep>
std::vector<T*> detected(const game* gm, const sea_object* observer, sea_object::sensor_system slot,
			 const ptrvector<T>& list, Keep keep)
{
	std::vector<T*> result;
	const S* s = sensor_of<S>(observer, slot);
	if (!s)
		return result;
	result.reserve(list.size());
	for (T* c : list)
		if (keep(c) && s->is_detected(gm, observer, c))
			result.push_back(c);
	return result;
}

bool is_valid_reference(const sea_object* s)
{
	return s && s->is_reference_ok();
}

bool any(const sea_object*)
{
	return true;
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

std::vector<particle*> game::visible_particles(const sea_object* observer) const
{
	std::vector<particle*> result;
	const lookout_sensor* s = sensor_of<lookout_sensor>(observer, sea_object::lookout_system);
	if (!s)
		return result;
	result.reserve(particles.size());
	for (std::size_t i = 0; i < particles.size(); ++i) {
		particle* p = particles[i];
		if (!p)
			throw error("particles[i] is 0!");
		if (s->is_detected(this, observer, p))
			result.push_back(p);
	}
	return result;
}

namespace {

template <class A, class B>
std::vector<sea_object*> concatenate(const std::vector<A*>& a, const std::vector<B*>& b)
{
	std::vector<sea_object*> result;
	result.reserve(a.size() + b.size());
	result.insert(result.end(), a.begin(), a.end());
	result.insert(result.end(), b.begin(), b.end());
	return result;
}

}

std::vector<sea_object*> game::visible_surface_objects(const sea_object* observer) const
{
	// Seen and on radar, duplicates kept.
	std::vector<sea_object*> result = concatenate(visible_ships(observer), visible_submarines(observer));
	const std::vector<sea_object*> radar = concatenate(radar_ships(observer), radar_submarines(observer));
	result.insert(result.end(), radar.begin(), radar.end());
	return result;
}

std::vector<sea_object*> game::visible_sea_objects(const sea_object* observer) const
{
	return concatenate(visible_ships(observer), visible_submarines(observer));
}

std::vector<sonar_contact> game::sonar_ships(const sea_object* observer) const
{
	std::vector<sonar_contact> result;
	const passive_sonar_sensor* s = sensor_of<passive_sonar_sensor>(observer, sea_object::passive_sonar_system);
	if (!s)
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
		if (s->is_detected(this, observer, e.second))
			result.emplace_back(e.second->get_pos().xy(), e.second->get_class());
	}
	return result;
}

std::vector<sonar_contact> game::sonar_submarines(const sea_object* observer) const
{
	const std::vector<submarine*> heard = detected<passive_sonar_sensor>(
		this, observer, sea_object::passive_sonar_system, submarines,
		[observer](const submarine* c) { return is_valid_reference(c) && c != observer; });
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

void game::create_water()
{
	mywater = std::make_unique<water>(time);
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

void game::dc_explosion(const depth_charge& dc)
{
	const vector3t<double> pos = dc.get_pos();
	spawn_water_splash(new depth_charge_water_splash(*this, vector3t<double>(pos.x, pos.y, 0.0)));
	add_event(new event_depth_charge_exploding(pos));
}

void game::ship_sunk(const ship*)
{
	add_event(new event_ship_sunk());
}

void game::add_event(event* e)
{
	events.push_back(e);
}

void game::spawn_particle(particle* p)
{
	particles.push_back(p);
}

std::vector<ship*> game::get_all_ships() const
{
	std::vector<ship*> result;
	result.reserve(submarines.size() + ships.size());
	result.insert(result.end(), submarines.begin(), submarines.end());
	result.insert(result.end(), ships.begin(), ships.end());
	return result;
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
