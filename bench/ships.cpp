// One simulation step of a convoy of 40 ships (the 25 convoy types in turn, escorts and
// merchants, running at flank speed with their spray and smoke), and its parts: the forces
// of every ship (the buoyancy loop over the voxels is most of it) and the rest of the step.
// At 4096x time compression and 30 frames a second the game asks for about 120 000 steps of
// 0.05 s per second of real time, so the step is what limits the compression.
//
// The ships are built from their specification files in the data directory on their models
// read without OpenGL; the sea is flat (a game without water answers 0 at once, where the
// waves would take a four-sample lookup per voxel, see the ocean benchmark).
#include <benchmark/benchmark.h>

#include "convoy_world.h"
#include "world/game.h"

#include <iterator>

namespace {

constexpr unsigned convoy_size = 40;
constexpr double step_s = 0.05;

// The 25 convoy types in turn: the escorts, then the merchants.
std::string convoy_type(unsigned i)
{
	constexpr std::size_t e = std::size(convoy_world::escort_types), m = std::size(convoy_world::merchant_types);
	const std::size_t k = i % (e + m);
	return k < e ? convoy_world::escort_types[k] : convoy_world::merchant_types[k - e];
}

class convoy_game : public game
{
public:
	convoy_game()
	{
		for (unsigned i = 0; i < convoy_size; ++i) {
			ship* s = files.make<ship>(*this, "ships", convoy_type(i));
			// Columns 1 km apart, ships 600 m apart in each.
			s->manipulate_position(vector3t<double>((i % 8) * 1000.0, (i / 8) * 600.0, 0));
			s->set_throttle(ship::aheadflank);
			spawn_ship(s);
		}
		player = ships[0];
		// Up to speed, with the steady stream of spray and smoke.
		for (int i = 0; i < 1200; ++i)
			simulate(step_s);
	}

	~convoy_game() override
	{
		// The ships point at the models of `files`; let them go first.
		ships.clear();
	}

	void forces()
	{
		for (std::size_t i = 0; i < ships.size(); ++i) {
			vector3t<double> f, t;
			ships[i]->compute_force_and_torque(f, t);
			benchmark::DoNotOptimize(f);
		}
	}

	std::size_t voxels() const
	{
		std::size_t n = 0;
		for (std::size_t i = 0; i < ships.size(); ++i)
			n += ships[i]->get_voxel_flooding().size();
		return n;
	}
	std::size_t nr_of_particles() const { return particles.size(); }

private:
	convoy_world::vessel_files files;
};

convoy_game& convoy()
{
	static convoy_game gm;
	return gm;
}

void BM_convoy_step(benchmark::State& state)
{
	convoy_game& gm = convoy();
	for (auto _ : state)
		gm.simulate(step_s);
	state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
	state.counters["voxels"] = double(gm.voxels());
	state.counters["particles"] = double(gm.nr_of_particles());
}
BENCHMARK(BM_convoy_step)->Unit(benchmark::kMicrosecond);

// The forces of the 40 ships alone: the voxel loop, the drag and the rudder.
void BM_convoy_forces(benchmark::State& state)
{
	convoy_game& gm = convoy();
	for (auto _ : state)
		gm.forces();
	state.counters["voxels/s"] =
		benchmark::Counter(double(state.iterations()) * double(gm.voxels()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_convoy_forces)->Unit(benchmark::kMicrosecond);

}
