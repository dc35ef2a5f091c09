// The generated ship models, read the way the game reads them: one per convoy ship
// identifier, a closed outward hull whose ".phys" data matches it, screws and rudders that
// turn about the right axes, and a hull that floats at the historical draught under the
// historical displacement, both by its exact shape and by the voxels the game floats it on.
// The U-boats likewise, floating with the casing deck just above the water, with their dive
// planes and conning towers; the small models at their size. The generator writes the same
// bytes on every run.
#include "ships_fixture.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using namespace ships_fixture;

class ship_model : public testing::TestWithParam<std::string>
{
protected:
	void SetUp() override { m = read_model(model_path(GetParam())); }
	std::unique_ptr<model> m;
};

/// Signed volume of a mesh's triangles against the point o (the mesh's volume when it is
/// closed, whatever o is).
double volume_about(const model::mesh& mesh, const vector3 o)
{
	double v = 0;
	for (unsigned t = 0; t < mesh.get_nr_of_triangles(); ++t) {
		unsigned idx[3];
		mesh.triangle(t, idx);
		const vector3 a = vector3(mesh.vertices[idx[0]]) - o, b = vector3(mesh.vertices[idx[1]]) - o,
			      c = vector3(mesh.vertices[idx[2]]) - o;
		v += a.dot(b.cross(c)) / 6;
	}
	return v;
}

/// The height at which f, growing with it, reaches the target.
double solve(double lo, double hi, double target, const std::function<double(double)>& f)
{
	for (int i = 0; i < 50; ++i) {
		const double mid = (lo + hi) / 2;
		(f(mid) < target ? lo : hi) = mid;
	}
	return (lo + hi) / 2;
}

double determinant(const matrix3& t)
{
	return t.elem(0, 0) * (t.elem(1, 1) * t.elem(2, 2) - t.elem(1, 2) * t.elem(2, 1))
	       - t.elem(0, 1) * (t.elem(1, 0) * t.elem(2, 2) - t.elem(1, 2) * t.elem(2, 0))
	       + t.elem(0, 2) * (t.elem(1, 0) * t.elem(2, 1) - t.elem(1, 1) * t.elem(2, 0));
}

std::string name_of(const testing::TestParamInfo<std::string>& info)
{
	return info.param;
}

} // namespace

TEST_P(ship_model, has_a_closed_hull_with_matching_physical_data)
{
	const figures f = historical_figures(GetParam());
	const model::mesh& hull = m->get_base_mesh();
	// Closed: the volume does not depend on the point it is taken about; outward: positive.
	const double v = volume_about(hull, vector3(0, 0, 0));
	EXPECT_GT(v, 0);
	EXPECT_NEAR(volume_about(hull, vector3(40, -70, 25)), v, v * 1e-4);
	EXPECT_NEAR(hull.volume, v, v * 1e-4) << "the .phys volume is not the hull's";
	EXPECT_GT(determinant(hull.inertia_tensor), 0);
	for (unsigned i = 0; i < 3; ++i)
		EXPECT_GT(hull.inertia_tensor.elem(i, i), 0);
	// A long body turns hardest about its vertical and its beam axis, easiest about its keel.
	EXPECT_LT(hull.inertia_tensor.elem(1, 1), hull.inertia_tensor.elem(2, 2));

	EXPECT_GE(m->voxels.size(), 200u);
	EXPECT_LE(m->voxels.size(), 2000u);
	EXPECT_NEAR(m->total_volume_by_voxels, v, v * 0.05);

	ASSERT_EQ(m->cross_sections.size(), 36u);
	const float side = m->get_cross_section(90), bow = m->get_cross_section(0);
	EXPECT_GT(side, 2.5f * bow);
	EXPECT_FLOAT_EQ(m->get_cross_section(270), side);
	EXPECT_GT(side, 0.6f * f.loa_m * f.depth_m);
	EXPECT_LT(side, 2.5f * f.loa_m * f.depth_m);

	// Its size is the historical one.
	EXPECT_NEAR(m->max.y - m->min.y, f.loa_m, f.loa_m * 0.03f);
	EXPECT_NEAR(hull.max.x - hull.min.x, f.beam_m, f.beam_m * 0.08f);
}

TEST_P(ship_model, turns_its_screws_and_rudders_about_their_axes)
{
	const unsigned screw = m->get_object_id_by_name("propeller_1"), rudder = m->get_object_id_by_name("rudder_1");
	ASSERT_NE(screw, model::no_object);
	ASSERT_NE(rudder, model::no_object);
	const model::object& s = *m->scene.find(screw);
	const model::object& r = *m->scene.find(rudder);
	EXPECT_EQ(s.rotat_axis.y, 1.0f);
	EXPECT_EQ(r.rotat_axis.z, 1.0f);
	EXPECT_TRUE(m->set_object_angle(screw, 359.0));
	EXPECT_TRUE(m->set_object_angle(rudder, -35.0));
	EXPECT_TRUE(m->set_object_angle(rudder, 35.0));
	// Aft, under the water, within the beam.
	EXPECT_LT(s.translation.y, m->min.y * 0.7f);
	EXPECT_LT(s.translation.z, 0);
	EXPECT_LT(r.translation.y, s.translation.y);
	if (m->get_object_id_by_name("propeller_2") != model::no_object) {
		EXPECT_FLOAT_EQ(m->scene.find("propeller_2")->translation.x, -s.translation.x);
	}
	unsigned triangles = 0;
	for (const auto& mesh : m->meshes)
		triangles += mesh->get_nr_of_triangles();
	EXPECT_GE(triangles, 1000u);
	EXPECT_LE(triangles, 4000u) << "a convoy of 40 ships must draw at 30 fps";
}

namespace {

/// The waterline's height under the historical displacement (fresh water: 1 t per m^3) by
/// the hull's exact shape, and by the voxels as the simulation floats them.
struct floating
{
	double by_shape, by_voxels;
};

floating float_at(const model& m, const figures& f)
{
	const double mass_t = f.displacement_t;
	const model::mesh& hull = m.get_base_mesh();
	const double keel = hull.min.z;

	// The exact shape: volume below the plane z = h, taken about a point on the plane, where
	// the missing cut face adds nothing.
	auto below = [&](double h) {
		auto parts = hull.split(vector3f(0, 0, -1), float(h));
		return volume_about(*parts.first, vector3(0, 0, h));
	};
	const double h_mesh = solve(keel + 0.0123, keel + 2.5 * f.draught_m, mass_t, below);

	// Each voxel buoys by its inside part and by how far its centre lies below the surface,
	// within one voxel radius.
	const vector3f& s = m.voxel_size;
	const double unit = hull.volume / m.total_volume_by_voxels * s.x * s.y * s.z;
	auto buoyancy = [&](double h) {
		double b = 0;
		for (const model::voxel& v : m.voxels) {
			const double d = std::clamp((v.relative_position.z * s.z - h) / m.voxel_radius, -1.0, 1.0);
			b += unit * v.part_of_volume * (1 - (d + 1) / 2);
		}
		return b;
	};
	return {h_mesh, solve(keel, keel + 2.5 * f.draught_m, mass_t, buoyancy)};
}

} // namespace

TEST_P(ship_model, floats_at_its_historical_draught)
{
	const figures f = historical_figures(GetParam());
	const double keel = m->get_base_mesh().min.z;
	const floating fl = float_at(*m, f);
	EXPECT_NEAR(fl.by_shape - keel, f.draught_m, 0.05 * f.draught_m) << "hull shape";
	EXPECT_NEAR(fl.by_voxels - keel, f.draught_m, 0.15 * f.draught_m) << "voxels";
}

INSTANTIATE_TEST_SUITE_P(convoy, ship_model, testing::ValuesIn(convoy_ship_names()), name_of);

class submarine_model : public ship_model
{
};

/// The highest point of the hull's casing within a metre of the station y.
float casing_top(const model::mesh& hull, float y)
{
	float top = -1e9f;
	for (const vector3f& v : hull.vertices)
		if (std::fabs(v.y - y) < 1.0f)
			top = std::max(top, v.z);
	return top;
}

TEST_P(submarine_model, is_a_closed_hull_of_its_type_with_matching_physical_data)
{
	const figures f = historical_figures(GetParam());
	const model::mesh& hull = m->get_base_mesh();
	const double v = volume_about(hull, vector3(0, 0, 0));
	EXPECT_GT(v, f.displacement_t);
	EXPECT_NEAR(volume_about(hull, vector3(20, -40, 9)), v, v * 1e-4);
	EXPECT_NEAR(hull.volume, v, v * 1e-4) << "the .phys volume is not the hull's";
	EXPECT_GT(determinant(hull.inertia_tensor), 0);
	EXPECT_LT(hull.inertia_tensor.elem(1, 1), hull.inertia_tensor.elem(2, 2));
	EXPECT_GE(m->voxels.size(), 200u);
	EXPECT_NEAR(m->total_volume_by_voxels, v, v * 0.05);
	EXPECT_GT(m->get_cross_section(90), 3 * m->get_cross_section(0));
	EXPECT_NEAR(m->max.y - m->min.y, f.loa_m, f.loa_m * 0.03f);
	EXPECT_NEAR(hull.max.x - hull.min.x, f.beam_m, f.beam_m * 0.05f);
	unsigned triangles = 0;
	for (const auto& mesh : m->meshes)
		triangles += mesh->get_nr_of_triangles();
	EXPECT_LE(triangles, 4000u);
}

TEST_P(submarine_model, floats_surfaced_with_its_casing_awash)
{
	const figures f = historical_figures(GetParam());
	const model::mesh& hull = m->get_base_mesh();
	const double keel = hull.min.z;
	const floating fl = float_at(*m, f);
	EXPECT_NEAR(fl.by_shape - keel, f.draught_m, 0.05 * f.draught_m) << "hull shape";
	EXPECT_NEAR(fl.by_voxels - keel, f.draught_m, 0.15 * f.draught_m) << "voxels";
	// The casing deck amidships a metre or so above the water, lower still aft, and the
	// bow higher: a boat that rides low, with seas washing over her after casing.
	const double mid = casing_top(hull, 0) - fl.by_shape, aft = casing_top(hull, m->min.y * 0.75f) - fl.by_shape;
	const double bow = casing_top(hull, m->max.y * 0.85f) - fl.by_shape;
	EXPECT_GT(mid, 0.4);
	EXPECT_LT(mid, 1.8);
	EXPECT_GT(aft, 0.1);
	EXPECT_LT(aft, mid);
	EXPECT_GT(bow, mid);
}

TEST_P(submarine_model, turns_its_screws_rudders_and_dive_planes)
{
	const struct
	{
		const char* name;
		vector3f axis;
		float limit;
	} parts[] = {
		{"propeller_1", {0, 1, 0}, 359}, {"propeller_2", {0, 1, 0}, 359}, {"rudder_1", {0, 0, 1}, 35},
		{"diveplane_1", {1, 0, 0}, 30},  {"diveplane_2", {1, 0, 0}, 30},
	};
	for (const auto& p : parts) {
		const unsigned id = m->get_object_id_by_name(p.name);
		ASSERT_NE(id, model::no_object) << p.name;
		const model::object& o = *m->scene.find(id);
		EXPECT_EQ(o.rotat_axis.x, p.axis.x) << p.name;
		EXPECT_EQ(o.rotat_axis.y, p.axis.y) << p.name;
		EXPECT_EQ(o.rotat_axis.z, p.axis.z) << p.name;
		EXPECT_TRUE(m->set_object_angle(id, p.limit)) << p.name;
		EXPECT_TRUE(m->set_object_angle(id, p.axis.y > 0 ? 0 : -p.limit)) << p.name;
		EXPECT_LT(o.translation.z, 0) << p.name << " under the water";
	}
	// The bow planes forward, the stern planes behind the screws.
	EXPECT_GT(m->scene.find("diveplane_1")->translation.y, m->max.y * 0.6f);
	EXPECT_LT(m->scene.find("diveplane_2")->translation.y, m->scene.find("propeller_1")->translation.y);
}

// The bridge view draws the conning tower in the hull's coordinates around the lookout: the
// model stands where the boat's tower stands, from the casing up.
TEST_P(submarine_model, has_a_conning_tower_for_the_bridge_view)
{
	const std::string tower_name = description_value(GetParam(), "tower");
	ASSERT_FALSE(tower_name.empty());
	const std::unique_ptr<model> tower = read_model(model_path(tower_name));
	const model::mesh& base = tower->get_base_mesh();
	EXPECT_NEAR(volume_about(base, vector3(5, 5, 5)), volume_about(base, vector3(0, 0, 0)), 1e-3 * base.volume);
	EXPECT_NEAR(base.volume, volume_about(base, vector3(0, 0, 0)), 1e-3 * base.volume);
	EXPECT_FALSE(tower->voxels.empty());
	const model::object& boat_tower = *m->scene.find("super");
	ASSERT_NE(boat_tower.mymesh, nullptr);
	EXPECT_NEAR(base.max.y, boat_tower.mymesh->max.y, 0.5f);
	EXPECT_GT(base.min.z, casing_top(m->get_base_mesh(), 0) - 1.0f);
	EXPECT_GT(tower->max.z, casing_top(m->get_base_mesh(), 0) + 2.5f);
	// Guns, scopes and fittings stand on the tower or its platform (barrels may reach a
	// little beyond it), none floats apart from it where the hull's deck would be.
	constexpr float reach_m = 2.5f;
	for (const auto& mesh : tower->meshes) {
		EXPECT_GE(mesh->min.y, base.min.y - reach_m) << mesh->name;
		EXPECT_LE(mesh->max.y, base.max.y + reach_m) << mesh->name;
	}
}

INSTANTIATE_TEST_SUITE_P(uboats, submarine_model, testing::ValuesIn(submarine_names()), name_of);

// The small models: each at its size, its body closed, its physical data beside it.
TEST(prop_model, every_small_model_loads_at_its_size_with_its_physical_data)
{
	const struct
	{
		const char* name;
		float length_m, width_m, height_m;
	} cases[] = {
		{"torpedo_g7", 7.163f, 0.533f, 0.533f},
		{"depth_charge", 0.45f, 0.7f, 0.45f},    // a drum lying across
		{"gun_shell", 0.45f, 0.105f, 0.105f},
		{"airplane_patrol", 19.6f, 25.0f, 0},
		{"lighthouse", 0, 0, 24},
		{"warehouse", 40, 16, 0},
		{"harbour_crane", 0, 0, 22},
	};
	ASSERT_EQ(std::size(cases), prop_names().size());
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const std::unique_ptr<model> p = read_model(model_path(c.name));
		const model::mesh& base = p->get_base_mesh();
		const double v = volume_about(base, vector3(0, 0, 0));
		EXPECT_GT(v, 0);
		EXPECT_NEAR(volume_about(base, vector3(3, -2, 7)), v, v * 1e-3);
		EXPECT_NEAR(base.volume, v, v * 1e-3);
		EXPECT_FALSE(p->voxels.empty());
		EXPECT_NEAR(p->total_volume_by_voxels, v, v * 0.2) << "a coarse grid over thin legs and fins";
		EXPECT_GT(p->get_cross_section(90), 0);
		if (c.length_m > 0) {
			EXPECT_NEAR(base.max.y - base.min.y, c.length_m, c.length_m * 0.05f);
		}
		if (c.width_m > 0) {
			EXPECT_NEAR(p->max.x - p->min.x, c.width_m, c.width_m * 0.08f);
		}
		if (c.height_m > 0) {
			EXPECT_NEAR(p->max.z - p->min.z, c.height_m, c.height_m * 0.25f);
		}
	}
	// The torpedo's screws turn about its long axis, as a ship's.
	const std::unique_ptr<model> torpedo = read_model(model_path("torpedo_g7"));
	const unsigned screw = torpedo->get_object_id_by_name("propeller_1");
	ASSERT_NE(screw, model::no_object);
	EXPECT_EQ(torpedo->scene.find(screw)->rotat_axis.y, 1.0f);
}

namespace {

/// The generator lies in the tools folder of the build tree, next to the data directory.
std::string generator()
{
	const std::filesystem::path build = std::filesystem::path(KELVANE_TEST_DATA_DIR).parent_path().parent_path();
	return "ASAN_OPTIONS=detect_leaks=0 " + (build / "tools" / "gen_model").string() + " ";
}

} // namespace

TEST(ship_generator, writes_the_same_bytes_on_every_run)
{
	for (const char* name : {"destroyer_tribal", "empirefaithcam", "submarine_VIIc", "torpedo_g7"}) {
		scratch_folder out;
		const std::string cmd = generator() + description_path(name) + " " + out.dir() + " > /dev/null";
		ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
		for (const char* ext : {".ovxml", ".phys"}) {
			const std::string built = std::string(KELVANE_TEST_DATA_DIR) + "models/" + name + ext;
			const std::string again = scratch_folder::read(out.path(std::string(name) + ext));
			EXPECT_FALSE(again.empty()) << name << ext;
			EXPECT_TRUE(again == scratch_folder::read(built)) << name << ext << " differs between two runs";
		}
	}
}

TEST(ship_generator, names_the_file_and_line_of_a_faulty_description)
{
	scratch_folder dir;
	const struct
	{
		const char* text;
		const char* message;
	} cases[] = {
		{"ship name=bad\nhull loa=12x beam=3 draught=1 depth=2 displacement=20\n", "bad.ship:2: loa is no number: 12x"},
		{"ship name=bad\nhull loa=20 beam=3 draught=1 depth=2\n", "bad.ship:2: hull needs displacement="},
		{"ship name=bad\nhull loa=20 beam=3 draught=1 depth=2 displacement=20\nfunnel d=2\n", "bad.ship:3: funnel needs h="},
		{"ship name=bad\nhull loa=20 beam=3 draught=1 depth=2 displacement=20\nsail y=2\n", "bad.ship:3: unknown part \"sail\""},
		{"ship name=bad\nhull loa=20 beam=3 draught=1 depth=2 displacement=900\n", "cannot displace 900 t"},
		{"ship name=bad\nhull loa=20 beam=3 draught=1 depth=2 displacement=20 y\n", "bad.ship:2: expected key=value"},
		{"submarine name=bad tower=t\nhull loa=20 beam=3 draught=1 depth=2 displacement=20\nsail y=2\n", "bad.ship:3: unknown part \"sail\""},
		{"submarine name=bad tower=t\nhull loa=20 beam=3 draught=1 depth=2 displacement=900\n", "cannot displace 900 t"},
		{"submarine name=bad\nhull loa=20 beam=3 draught=1 depth=2 displacement=20\n", "needs tower="},
		{"prop name=bad kind=sail\n", "bad.ship:1: unknown kind of prop \"sail\""},
		{"prop name=bad kind=torpedo length=7\n", "bad.ship:1: prop needs diameter="},
		{"hull loa=20\n", "must be a ship, submarine or prop line"},
	};
	for (const auto& c : cases) {
		const std::string file = dir.write("bad.ship", c.text);
		const std::string log = dir.path("log");
		EXPECT_NE(std::system((generator() + file + " " + dir.dir() + " 2> " + log).c_str()), 0) << c.text;
		EXPECT_NE(scratch_folder::read(log).find(c.message), std::string::npos) << scratch_folder::read(log);
	}
}
