// One step of 1/30 s of a convoy battle world: 40 merchants in eight columns, 8 escorts
// around them, the player's boat astern, all running with their spray and smoke. At time
// scale 4096 the game loop runs 4096 such steps per frame, so at 30 frames a second the world
// has to manage about 123 000 steps per second; the goal for one core is 30 000.
//
// Besides the whole step, its parts: the forces of every vessel (the voxel buoyancy loop is
// most of it), the escorts' sensing queries and the particles' own step.
#include <benchmark/benchmark.h>

#include "convoy_world.h"
#include "ocean/particle.h"
#include "vessels/submarine.h"
#include "world/game.h"

#include <iterator>

namespace {

constexpr unsigned merchants = 40, escorts = 8;
constexpr double step_s = 1.0 / 30.0;

class battle_world : public game
{
public:
	battle_world()
	{
		for (unsigned i = 0; i < merchants; ++i) {
			ship* s = files.make<ship>(*this, "ships", convoy_world::merchant_types[i % std::size(convoy_world::merchant_types)]);
			// Eight columns 1 km apart, ships 600 m apart in each.
			s->manipulate_position(vector3t<double>((i % 8) * 1000.0, (i / 8) * 600.0, 0));
			s->set_throttle(ship::aheadflank);
			spawn_ship(s);
		}
		for (unsigned i = 0; i < escorts; ++i) {
			ship* s = files.make<ship>(*this, "ships", convoy_world::escort_types[i % std::size(convoy_world::escort_types)]);
			// A ring 3 km around the convoy's centre.
			const vector2t<double> d = angle(45.0 * i).direction() * 3000.0;
			s->manipulate_position(vector3t<double>(3500.0 + d.x, 1200.0 + d.y, 0));
			s->set_throttle(ship::aheadflank);
			spawn_ship(s);
		}
		submarine* u = files.make<submarine>(*this, "submarines", "submarine_VIIc");
		u->manipulate_position(vector3t<double>(3500.0, -4000.0, 0));
		u->set_throttle(ship::aheadfull);
		spawn_submarine(u);
		player = u;
		// Up to speed, with the steady stream of spray and smoke.
		for (int i = 0; i < 1200; ++i)
			simulate(step_s);
	}

	~battle_world() override
	{
		// The vessels point at the models of `files`; let them go first.
		particles.clear();
		ships.clear();
		submarines.clear();
	}

	void forces()
	{
		vector3t<double> f, t;
		for (std::size_t i = 0; i < ships.size(); ++i) {
			ships[i]->compute_force_and_torque(f, t);
			benchmark::DoNotOptimize(f);
		}
		for (std::size_t i = 0; i < submarines.size(); ++i) {
			submarines[i]->compute_force_and_torque(f, t);
			benchmark::DoNotOptimize(f);
		}
	}

	void particle_step()
	{
		for (std::size_t i = 0; i < particles.size(); ++i)
			if (particle* p = particles[i])
				if (!p->is_defunct())
					p->simulate(*this, 0.0);
	}

	/// What every escort asks in one step while it hunts: its lookouts, its radar and its
	/// hydrophones over the whole world. The number of contacts found.
	std::size_t escort_sensing() const
	{
		std::size_t found = 0;
		for (std::size_t i = merchants; i < ships.size(); ++i) {
			const ship* escort = ships[i];
			found += visible_sea_objects(escort).size();
			found += radar_sea_objects(escort).size();
			found += sonar_sea_objects(escort).size();
		}
		return found;
	}

	std::size_t voxels() const
	{
		std::size_t n = 0;
		for (std::size_t i = 0; i < ships.size(); ++i)
			n += ships[i]->get_voxel_flooding().size();
		for (std::size_t i = 0; i < submarines.size(); ++i)
			n += submarines[i]->get_voxel_flooding().size();
		return n;
	}
	std::size_t nr_of_particles() const { return particles.size(); }

private:
	convoy_world::vessel_files files;
};

battle_world& world()
{
	static battle_world gm;
	return gm;
}

void BM_world_step(benchmark::State& state)
{
	battle_world& gm = world();
	for (auto _ : state)
		gm.simulate(step_s);
	state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
	state.counters["vessels"] = double(gm.get_ships().size() + gm.get_submarines().size());
	state.counters["particles"] = double(gm.nr_of_particles());
}
BENCHMARK(BM_world_step)->Unit(benchmark::kMicrosecond);

// The forces of every vessel alone: the voxel loop, the drag and the rudder.
void BM_world_forces(benchmark::State& state)
{
	battle_world& gm = world();
	for (auto _ : state)
		gm.forces();
	state.counters["voxels/s"] =
		benchmark::Counter(double(state.iterations()) * double(gm.voxels()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_world_forces)->Unit(benchmark::kMicrosecond);

// The sensing queries of one step: each escort's lookouts, radar and hydrophones. Set beside
// the whole step above.
void BM_world_sensing(benchmark::State& state)
{
	battle_world& gm = world();
	std::size_t contacts = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(contacts = gm.escort_sensing());
	state.counters["contacts"] = double(contacts);
	state.counters["escorts"] = double(escorts);
}
BENCHMARK(BM_world_sensing)->Unit(benchmark::kMicrosecond);

// The particles' own step (with no time passing, so the world stays the same).
void BM_world_particles(benchmark::State& state)
{
	battle_world& gm = world();
	for (auto _ : state)
		gm.particle_step();
	state.counters["particles"] = double(gm.nr_of_particles());
}
BENCHMARK(BM_world_particles)->Unit(benchmark::kMicrosecond);

}
