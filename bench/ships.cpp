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

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/xml.h"
#include "resources/model.h"
#include "vessels/ship.h"
#include "world/game.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

const char* const convoy_types[] = {
	"destroyer_oclass", "destroyer_javelin", "destroyer_tribal", "destroyer_kclass", "flowercorvette_hcn",
	"flowercorvette_hrcn", "FlowerCorvette_RN", "troopship_medium", "tanker_small", "tanker_kennebak",
	"northsands_camship", "merchant_large", "merchant_medium", "merchant_small", "freighter_large",
	"libertyship1941", "libertyship1942", "libertyship1943", "fortship1941", "fortship1943", "fortshipciv",
	"empireprotector", "empirefaithcam", "empirelawrencecam", "empiredabchick"};
constexpr unsigned convoy_size = 40;
constexpr double step_s = 0.05;

std::string data_dir() { return KELVANE_TEST_DATA_DIR; }

// A ship on a model read without OpenGL, attached as the model cache would attach it.
class bench_ship : public ship
{
public:
	bench_ship(game& gm, const xml_elem& spec, model& m) : ship(gm, spec)
	{
		mymodel = &m;
		size3d = m.get_max() - m.get_min();
		inertia_tensor = m.get_base_mesh().inertia_tensor * mass;
		inertia_tensor_inv = inertia_tensor.inverse();
		init_model_parts();
	}
};

class convoy_game : public game
{
public:
	convoy_game()
	{
		set_data_dir(data_dir());
		const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kelvane_bench_ships";
		std::filesystem::create_directories(dir);
		for (unsigned i = 0; i < convoy_size; ++i) {
			const std::string name = convoy_types[i % std::size(convoy_types)];
			ship* s = new bench_ship(*this, spec(dir, name), shared_model(name));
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
	xml_elem spec(const std::filesystem::path& dir, const std::string& name)
	{
		std::ifstream in(data_dir() + "objects/ships/" + name + ".data");
		if (!in)
			throw error("can't read the specification of " + name);
		std::ostringstream ss;
		ss << in.rdbuf();
		std::string text = ss.str();
		const std::size_t at = text.find(" modelname=\"");
		if (at != std::string::npos)
			text.erase(at, text.find('"', at + 12) + 1 - at);
		auto& doc = docs[name];
		if (!doc) {
			doc = std::make_unique<xml_doc>((dir / (name + ".data")).string());
			std::ofstream((dir / (name + ".data")).string()) << text;
			doc->load();
		}
		return doc->first_child();
	}

	model& shared_model(const std::string& name)
	{
		std::unique_ptr<model>& m = models[name];
		if (!m) {
			const std::string path = data_dir() + "models/" + name + ".ovxml";
			m = std::make_unique<model>(model::no_render);
			m->read_ovix_model_file(path);
			m->compute_bounds();
			m->read_phys_file(path);
		}
		return *m;
	}

	std::map<std::string, std::unique_ptr<xml_doc>> docs;
	std::map<std::string, std::unique_ptr<model>> models;	// outlive the ships: see ~convoy_game
public:
	~convoy_game() override
	{
		// The ships point at the models; let them go first.
		ships.clear();
	}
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
