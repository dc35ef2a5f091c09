// One step of 1/30 s of a convoy battle world: 40 merchants in eight columns, 8 escorts
// around them, the player's boat 40 km abeam, all running with their spray and smoke. At time
// scale 4096 the game loop runs 4096 such steps per frame, so at 30 frames a second the world
// has to manage about 123 000 steps per second; the goal for one core is 30 000.
//
// Besides the whole step, its parts: the forces of every vessel (the voxel buoyancy loop is
// most of it), the escorts' sensing queries and the particles' settling; and the wave heights
// that a world with water asks for under its hulls, batched and one by one.
//
// The convoy battle runs on the game's own sea (its water, at the program's default options,
// needs a window: without an X display those rows are skipped), and again on a flat sea
// (the "_flat" rows); BM_fleet_step/<n> steps n ships on the game's sea, to show how the step
// grows with the vessels.
#include <benchmark/benchmark.h>

#include "bench_window.h"
#include "convoy_world.h"
#include "foundation/cfg.h"
#include "ocean/water.h"
#include "ocean/particle.h"
#include "ocean/water_phases.h"
#include "vessels/depth_charge.h"
#include "vessels/gun_shell.h"
#include "vessels/submarine.h"
#include "vessels/water_splash.h"
#include "world/ai.h"
#include "world/convoy.h"
#include "world/game.h"

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr unsigned merchants = 40, escorts = 8;
constexpr double step_s = 1.0 / 30.0;

// A benchmark world: the vessels' models live in `files`, which the vessels point at, so the
// world lets them go first.
class bench_world : public game
{
public:
	~bench_world() override
	{
		particles.clear();
		depth_charges.clear();
		water_splashes.clear();
		gun_shells.clear();
		convoys.clear();
		ships.clear();
		submarines.clear();
	}

	/// The forces of every vessel: the voxel loop of buoyancy, the drag and the rudder.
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

	/// What the ships from index `first` on ask of their lookouts, radar and hydrophones over
	/// the whole world. The number of contacts found.
	std::size_t sensing_from(std::size_t first) const
	{
		std::size_t found = 0;
		for (std::size_t i = first; i < ships.size(); ++i) {
			const ship* observer = ships[i];
			found += visible_sea_objects(observer).size();
			found += radar_sea_objects(observer).size();
			found += sonar_sea_objects(observer).size();
		}
		return found;
	}

protected:
	/// A vessel of class V on its model, with the hull tree that the model cache builds for
	/// every vessel and the collision test needs.
	template <class V>
	V* make(game& gm, const std::string& kind, const std::string& name)
	{
		model& m = files.shared_model(name);
		if (!m.get_base_mesh().bounding_volume_tree)
			m.get_base_mesh().compute_bv_tree();
		return new V(gm, files.spec(kind, name), m);
	}

	convoy_world::vessel_files files;
};

class battle_world : public bench_world
{
public:
	battle_world()
	{
		for (unsigned i = 0; i < merchants; ++i) {
			ship* s = make<convoy_world::on_model<ship>>(*this, "ships", convoy_world::merchant_types[i % std::size(convoy_world::merchant_types)]);
			// Eight columns 1 km apart, ships 600 m apart in each.
			s->manipulate_position(vector3t<double>((i % 8) * 1000.0, (i / 8) * 600.0, 0));
			s->set_throttle(ship::aheadflank);
			spawn_ship(s);
		}
		for (unsigned i = 0; i < escorts; ++i) {
			ship* s = make<convoy_world::on_model<ship>>(*this, "ships", convoy_world::escort_types[i % std::size(convoy_world::escort_types)]);
			// A ring 3 km around the convoy's centre.
			const vector2t<double> d = angle(45.0 * i).direction() * 3000.0;
			s->manipulate_position(vector3t<double>(3500.0 + d.x, 1200.0 + d.y, 0));
			s->set_throttle(ship::aheadflank);
			spawn_ship(s);
		}
		submarine* u = make<convoy_world::on_model<submarine>>(*this, "submarines", "submarine_VIIc");
		// Abeam, 40 km off, beyond the escorts' sensors: their AI would fire shells at a boat
		// in sight, and the shells' model needs a window.
		u->manipulate_position(vector3t<double>(43500.0, 1200.0, 0));
		u->set_throttle(ship::aheadfull);
		spawn_submarine(u);
		player = u;
		// Up to speed, with the steady stream of spray and smoke.
		for (int i = 0; i < 1200; ++i)
			simulate(step_s);
	}

	/// A step of the particles and their settling, which the game's step does once a game
	/// second.
	void particle_step()
	{
		simulate_particles(0.0);
		particles.settle();
	}

	/// What every escort asks in one step while it hunts: its lookouts, its radar and its
	/// hydrophones over the whole world. The number of contacts found.
	std::size_t escort_sensing() const { return sensing_from(merchants); }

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

// The particles' settling, all moved by what they owe (here no time, so the world stays the
// same): the step pays a thirtieth of it.
void BM_world_particles(benchmark::State& state)
{
	battle_world& gm = world();
	for (auto _ : state)
		gm.particle_step();
	state.counters["particles"] = double(gm.nr_of_particles());
}
BENCHMARK(BM_world_particles)->Unit(benchmark::kMicrosecond);

// The collision test of one step: the broad phase over every pair of vessels and the hull
// trees of the ships that touch (in columns at flank speed, faster ships run up on slower
// ones).
void BM_world_collisions(benchmark::State& state)
{
	battle_world& gm = world();
	for (auto _ : state)
		gm.check_collisions();
}
BENCHMARK(BM_world_collisions)->Unit(benchmark::kMicrosecond);

// ---- the wave heights under the voxels near the surface, which a game with water asks for
// in batches; beside them the one-by-one lookup of single positions. 4096 positions over a
// ship-sized patch far out on the map.

struct wave_patch
{
	water_phases sea;
	std::vector<float> x, y, h;

	wave_patch() : sea(settings())
	{
		sea.compute_phases();
		sea.select_phase(0.0);
		for (int i = 0; i < 4096; ++i) {
			x.push_back(float(-51234.5 + (i % 64) * 2.1));
			y.push_back(float(40123.25 + (i / 64) * 0.37));
		}
		h.resize(x.size());
	}
	static water_settings settings()
	{
		std::srand(7);
		water_settings s;
		s.wave_phases = 4;
		return s;
	}
};

wave_patch& patch()
{
	static wave_patch p;
	return p;
}

void BM_wave_heights_batch(benchmark::State& state)
{
	wave_patch& p = patch();
	for (auto _ : state) {
		p.sea.get_heights(p.x.data(), p.y.data(), p.h.data(), p.x.size());
		benchmark::DoNotOptimize(p.h.data());
	}
	state.counters["heights/s"] =
		benchmark::Counter(double(state.iterations()) * double(p.x.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_wave_heights_batch)->Unit(benchmark::kMicrosecond);

void BM_wave_heights_single(benchmark::State& state)
{
	wave_patch& p = patch();
	for (auto _ : state) {
		for (std::size_t i = 0; i < p.x.size(); ++i)
			p.h[i] = float(p.sea.get_height(vector2t<double>(p.x[i], p.y[i])));
		benchmark::DoNotOptimize(p.h.data());
	}
	state.counters["heights/s"] =
		benchmark::Counter(double(state.iterations()) * double(p.x.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_wave_heights_single)->Unit(benchmark::kMicrosecond);

// A ship without a skin: skins are textures, which need a window.
class skinless_ship : public convoy_world::on_model<ship>
{
public:
	using convoy_world::on_model<ship>::on_model;
	void set_skin_layout(const std::string&) override {}
};

// ---- a whole convoy battle: the generated medium convoy with ten escorts, every ship under
// its AI (the escorts search with lookouts, radar, hydrophones and sweeping pings at every
// decision) and the collision test of every step. The player's boat waits 40 km off, beyond
// every sensor: a hunt would fire shells and drop charges, whose models need a window.

// The water's options at the program's defaults, registered once.
void register_water_options()
{
	static const bool done = [] {
		cfg& c = cfg::instance();
		const water_settings d;
		c.register_option("wave_phases", d.wave_phases);
		c.register_option("wavetile_length", d.wavetile_length);
		c.register_option("wave_tidecycle_time", d.wave_tidecycle_time);
		c.register_option("wave_fft_res", d.wave_fft_res);
		c.register_option("water_detail", d.water_detail);
		c.register_option("use_hqsfx", d.use_hqsfx);
		return true;
	}();
	(void)done;
}

/// Whether the game's sea can be built here (it needs a window).
bool sea_available()
{
	register_water_options();
	return bench_window::window() != nullptr;
}

/// Steps `gm` under the benchmark's clock; on a sea the waves follow the game time as the
/// game loop sets them once a frame (here every 30 steps, outside the clock: the normal map's
/// upload is the display's cost).
void timed_steps(benchmark::State& state, game& gm)
{
	unsigned k = 0;
	for (auto _ : state) {
		if (water* w = gm.get_water(); w && ++k % 30 == 0) {
			state.PauseTiming();
			w->set_time(gm.get_time());
			state.ResumeTiming();
		}
		gm.simulate(step_s);
	}
}

class convoy_battle : public bench_world
{
public:
	explicit convoy_battle(bool sea)
	{
		// The same convoy on either sea: the waves draw their own random numbers first.
		if (sea) {
			create_water();
			mywater->set_time(time);
		}
		std::srand(42);
		auto* c = new convoy(*this, convoy::medium, convoy::etmedium, [this](game& gm, const std::string& id) {
			return make<skinless_ship>(gm, "ships", id);
		});
		convoys.push_back(c);
		submarine* u = make<convoy_world::on_model<submarine>>(*this, "submarines", "submarine_VIIc");
		u->manipulate_position(vector3t<double>(0, -40000, 0));
		spawn_submarine(u);
		player = u;
		for (int i = 0; i < 600; ++i) {
			if (mywater)
				mywater->set_time(time);
			simulate(step_s);
		}
	}

	/// One step of every ship's AI (most steps only count the timer down; every 7.5 to 10 s
	/// each AI decides, searches and gives its orders).
	void ai_step()
	{
		for (std::size_t i = 0; i < ships.size(); ++i)
			if (ai* a = ships[i]->get_ai())
				a->act(*this, step_s);
	}

	/// What every ship's sensors refresh once a second of game time.
	std::size_t sensing() const { return sensing_from(0); }

	std::size_t vessels() const { return ships.size() + submarines.size(); }

};

convoy_battle& battle(bool sea = true)
{
	if (sea) {
		static convoy_battle gm(true);
		return gm;
	}
	static convoy_battle flat(false);
	return flat;
}

void battle_step(benchmark::State& state, bool sea)
{
	if (sea && !sea_available()) {
		state.SkipWithError("no display for the water");
		return;
	}
	convoy_battle& gm = battle(sea);
	if (gm.get_run_state() != game::running)
		state.SkipWithError("the battle has ended: its steps would do nothing");
	timed_steps(state, gm);
	state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
	state.counters["vessels"] = double(gm.vessels());
}

void BM_battle_step(benchmark::State& state)
{
	battle_step(state, true);
}
BENCHMARK(BM_battle_step)->Unit(benchmark::kMicrosecond);

void BM_battle_step_flat(benchmark::State& state)
{
	battle_step(state, false);
}
BENCHMARK(BM_battle_step_flat)->Unit(benchmark::kMicrosecond);

void BM_battle_buoyancy(benchmark::State& state)
{
	if (!sea_available()) {
		state.SkipWithError("no display for the water");
		return;
	}
	convoy_battle& gm = battle();
	for (auto _ : state)
		gm.forces();
}
BENCHMARK(BM_battle_buoyancy)->Unit(benchmark::kMicrosecond);

void BM_battle_buoyancy_flat(benchmark::State& state)
{
	convoy_battle& gm = battle(false);
	for (auto _ : state)
		gm.forces();
}
BENCHMARK(BM_battle_buoyancy_flat)->Unit(benchmark::kMicrosecond);

void BM_battle_ai(benchmark::State& state)
{
	convoy_battle& gm = battle(false);
	for (auto _ : state)
		gm.ai_step();
}
BENCHMARK(BM_battle_ai)->Unit(benchmark::kMicrosecond);

// A whole refresh; the step does one every 30 steps, so its share per step is a 30th of this.
void BM_battle_sensing_refresh(benchmark::State& state)
{
	convoy_battle& gm = battle(false);
	std::size_t contacts = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(contacts = gm.sensing());
	state.counters["contacts"] = double(contacts);
}
BENCHMARK(BM_battle_sensing_refresh)->Unit(benchmark::kMicrosecond);

void BM_battle_collisions(benchmark::State& state)
{
	convoy_battle& gm = battle(false);
	for (auto _ : state)
		gm.check_collisions();
}
BENCHMARK(BM_battle_collisions)->Unit(benchmark::kMicrosecond);

// ---- how the step grows with the vessels: n merchants in columns of ten, 600 m apart, 1 km
// between the columns, at flank speed on the game's sea, the player's boat 40 km off.

class fleet_world : public bench_world
{
public:
	explicit fleet_world(unsigned n)
	{
		std::srand(7);
		create_water();
		for (unsigned i = 0; i < n; ++i) {
			ship* s = make<convoy_world::on_model<ship>>(*this, "ships", convoy_world::merchant_types[i % std::size(convoy_world::merchant_types)]);
			s->manipulate_position(vector3t<double>((i / 10) * 1000.0, (i % 10) * 600.0, 0));
			s->set_throttle(ship::aheadflank);
			spawn_ship(s);
		}
		submarine* u = make<convoy_world::on_model<submarine>>(*this, "submarines", "submarine_VIIc");
		u->manipulate_position(vector3t<double>(-40000.0, 3000.0, 0));
		spawn_submarine(u);
		player = u;
		for (int i = 0; i < 300; ++i) {
			mywater->set_time(time);
			simulate(step_s);
		}
	}
};

void BM_fleet_step(benchmark::State& state)
{
	if (!sea_available()) {
		state.SkipWithError("no display for the water");
		return;
	}
	fleet_world gm(unsigned(state.range(0)));
	timed_steps(state, gm);
	state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
	state.counters["us/vessel"] = benchmark::Counter(double(state.iterations()) * double(state.range(0) + 1),
							 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_fleet_step)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}
