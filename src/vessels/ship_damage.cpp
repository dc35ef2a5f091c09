// One step of a ship, its bow spray and smoke, hits, fire, sinking and the position trail.
#include "vessels/ship.h"

#include "foundation/log.h"
#include "ocean/particle.h"
#include "resources/model.h"
#include "world/ai.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>

namespace {

// A voxel with more water than this (kg) is flooding; its neighbours below the second
// value get the first trickle.
constexpr float flooding_threshold_kg = 0.05f;
constexpr float neighbour_dry_kg = 0.06f;
constexpr float hit_water_kg = 0.1f;
// A full voxel is kept just above its capacity so it counts as full from then on.
constexpr float full_margin = 1.00001f;
// The fire burns this high above the ship's position, m.
constexpr double fire_height_m = 12.0;
// One burst of bow spray per this distance run, m; thrown sideways at this speed, m/s.
constexpr double spray_run_m = 2.0;
constexpr double spray_side_speed_ms = 2.0;
constexpr double min_spray_speed_ms = 0.1;
// Smoke sources of an unknown type never emit.
constexpr double never_s = 1e10;
// A hit is reported as 15 percent per damage state.
constexpr unsigned percent_per_state = 15;

// Whether a periodic event of period t falls into the step from time now.
bool due(double now, double t, double delta_t)
{
	return (now - t * std::trunc(now / t)) + delta_t >= t;
}

}

void ship::simulate(double delta_t)
{
	sea_object::simulate(delta_t);

	// The propellers keep the angle they had when the engine stopped. The rudder's is its own.
	if (throttle != 0) {
		const double x = get_throttle_speed() * gm.get_time() * 0.5;
		propeller_angle = (x - std::trunc(x)) * 360.0;
	}

	if (myai)
		myai->act(gm, delta_t);

	if (is_inactive()) {
		simulate_flooding(delta_t);
		return;
	}

	calculate_fuel_factor(delta_t);
	if (myfire)
		myfire->set_pos(position + vector3t<double>(0, 0, fire_height_m));
	emit_particles(delta_t);
	steering_logic();
	rudder.simulate(delta_t);

	for (gun_turret& t : gun_turrets) {
		if (t.manning_timer > 0) {
			t.manning_timer -= delta_t;
			if (t.manning_timer <= 0) {
				t.is_manned = !t.is_manned;
				gun_manning_is_changing = false;
				gun_manning_changed(t.is_manned);
			}
			continue;
		}
		for (gun_barrel& b : t.barrels)
			if (b.load_time_remaining > 0)
				b.load_time_remaining -= delta_t;
	}
}

void ship::pose_model() const
{
	if (!mymodel)
		return;
	mymodel->set_object_angle(propeller_1_id, propeller_angle);
	if (propeller_2_id != model::no_object)
		mymodel->set_object_angle(propeller_2_id, propeller_angle);
	if (rudder_1_id != model::no_object)
		mymodel->set_object_angle(rudder_1_id, rudder.angle);
	if (rudder_2_id != model::no_object)
		mymodel->set_object_angle(rudder_2_id, rudder.angle);
}

void ship::display(const texture* caustic_map) const
{
	pose_model();
	sea_object::display(caustic_map);
}

void ship::display_mirror_clip() const
{
	pose_model();
	sea_object::display_mirror_clip();
}

void ship::emit_particles(double delta_t)
{
	const double now = gm.get_time();
	const double s = velocity.length();
	if (causes_spray() && s > min_spray_speed_ms && due(now, spray_run_m / s, delta_t)) {
		const vector3t<double> d = velocity * (1.0 / s);
		const vector3t<double> bow = position + d * (get_length() / 2.0);
		const vector3t<double> side = d.cross(vector3t<double>(0, 0, 1)).normal() * spray_side_speed_ms;
		gm.spawn_particle(new spray_particle(bow, side));
		gm.spawn_particle(new spray_particle(bow, -side));
	}
	for (const smoke_source& src : smoke_sources) {
		const double t = src.type == 1 ? smoke_particle::get_produce_time()
			       : src.type == 2 ? smoke_particle_escort::get_produce_time() : never_s;
		if (!due(now, t, delta_t))
			continue;
		const vector3t<double> p = position + orientation.rotate(src.pos);
		if (src.type == 1)
			gm.spawn_particle(new smoke_particle(p));
		else
			gm.spawn_particle(new smoke_particle_escort(p));
	}
}

void ship::simulate_flooding(double delta_t)
{
	if (mymodel) {
		const std::vector<model::voxel>& vox = mymodel->voxels;
		std::vector<float>& water = flooding();
		// Reused between steps: a sinking ship allocates nothing per step.
		thread_local std::vector<unsigned> filling;
		filling.clear();
		double volume_sum = 0;
		for (std::size_t i = 0; i < vox.size(); ++i) {
			float& w = water[i];
			if (w <= flooding_threshold_kg)
				continue;
			const float cap = float(vox[i].relative_volume * max_water_mass);
			if (w < cap) {
				filling.push_back(unsigned(i));
				volume_sum += vox[i].relative_volume;
			} else {
				w = cap * full_margin;
				// A full voxel spills into its dry neighbours.
				for (int n : vox[i].neighbour_idx)
					if (n >= 0 && water[n] < neighbour_dry_kg)
						water[n] = hit_water_kg;
			}
		}
		// The inflow is shared by volume among the voxels still filling.
		for (unsigned i : filling)
			water[i] += float(delta_t * flooding_speed * vox[i].relative_volume / volume_sum);
	}
	if (position.z < sunk_depth_m)
		kill();
	throttle = 0;
}

bool ship::damage(const vector3t<double>& fromwhere, unsigned strength)
{
	// A wreck on its way to the bottom, or already gone, takes no more hits: it cannot be
	// sunk (and counted) twice.
	if (invulnerable || !is_alive())
		return false;
	if (mymodel) {
		const vector3f local(orientation.conj().rotate(fromwhere - position));
		for (unsigned i : mymodel->get_voxels_within_sphere(local, strength / 10.0))
			flooding()[i] = hit_water_kg;
	}
	// The game's generator is a power-of-two LCG whose lowest bit never changes for a given
	// seed; its top bit is the one worth a coin toss.
	if ((gm.get_random_generator().rnd() >> 31) == 0) {
		bow_damage = midship_damage = stern_damage = wrecked_state;
		sink();
		return true;
	}
	bow_damage = midship_damage = stern_damage = damaged_state;
	return false;
}

unsigned ship::calc_damage() const
{
	if (bow_damage == wrecked_state || midship_damage == wrecked_state || stern_damage == wrecked_state)
		return 100;
	return std::min(100u, percent_per_state * (bow_damage + midship_damage + stern_damage));
}

void ship::sink()
{
	flooding_speed += sinking_flooding_kg_s;
	sea_object::set_inactive();
	// Water only flows into voxels that already hold some. A ship sunk without a hit would
	// float on for ever, so the sea comes in at the middle of its bottom.
	if (mymodel && !mymodel->voxels.empty() &&
	    std::none_of(voxel_flooding.begin(), voxel_flooding.end(),
			 [](float w) { return w > flooding_threshold_kg; })) {
		const float keel = mymodel->get_base_mesh().min.z;
		flooding()[mymodel->get_voxel_closest_to(vector3f(0, 0, keel))] = hit_water_kg;
	}
	if (myfire)
		myfire->kill();
	myfire = nullptr;
}

void ship::ignite()
{
	// Nothing burns on a ship that is sinking or gone.
	if (!is_alive())
		return;
	if (myfire)
		myfire->kill();
	myfire = nullptr;
	fire_particle* fire = new fire_particle(position);
	gm.spawn_particle(fire);
	myfire = fire;
}

void ship::kill()
{
	sea_object::kill();
	// A fire never ends by itself; the game deletes it at its next step.
	if (myfire)
		myfire->kill();
	myfire = nullptr;
}

void ship::log_loss(const std::string& line)
{
	if (loss_told)
		return;
	loss_told = true;
	log::instance().append(log::level_warning, line);
}

void ship::remember_position(double time)
{
	const vector2t<double> p = position.xy();
	if (!previous_positions.empty() && previous_positions.front().pos.square_distance(p) < trail_step_m * trail_step_m)
		return;
	const angle h = get_heading();
	previous_positions.push_front({p, vector2t<double>(h.sin(), h.cos()), time, get_speed()});
	if (previous_positions.size() > max_trail_records)
		previous_positions.pop_back();
}
