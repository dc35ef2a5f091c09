// The cheap drawing of far models without OpenGL: the view test of a bounding sphere against
// the view volume (also through the mirrored model-view of the reflection pass) with its size
// on the screen, the vertex clustering on known shapes, and what the coarse versions of a
// model with an object tree keep.
#include "resources/model_lod.h"

#include "mesh_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>

namespace {

// ---- views

/// The perspective projection of a vertical field of view, as gluPerspective builds it.
matrix4t<double> perspective(double fovy_deg, double aspect, double znear, double zfar)
{
	const double f = 1 / std::tan(fovy_deg * std::numbers::pi / 360);
	return matrix4t<double>(f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (zfar + znear) / (znear - zfar),
				2 * zfar * znear / (znear - zfar), 0, 0, -1, 0);
}

/// The model-view of an eye looking at a target with z up, as gluLookAt builds it.
matrix4t<double> look_at(const vector3t<double>& eye, const vector3t<double>& target)
{
	const vector3t<double> f = (target - eye).normal();
	const vector3t<double> s = f.cross(vector3t<double>(0, 0, 1)).normal();
	const vector3t<double> u = s.cross(f);
	const matrix4t<double> r(s.x, s.y, s.z, 0, u.x, u.y, u.z, 0, -f.x, -f.y, -f.z, 0, 0, 0, 0, 1);
	return r * matrix4t<double>::translation(-eye);
}

const matrix4t<double> game_projection = perspective(60, 4.0 / 3.0, 1, 30500);
/// Ten metres above the sea, looking 45 degrees down toward the north.
const matrix4t<double> look_down = look_at(vector3t<double>(0, 0, 10), vector3t<double>(0, 100, -90));
/// What the reflection pass puts between the view and an object: the mirror at z = 0.
const matrix4t<double> mirror = matrix4t<double>::scaling(vector3t<double>(1, 1, -1));

struct cull_case
{
	const char* what;
	vector3t<double> centre;
	bool mirrored;
	bool outside;
};

TEST(model_lod_view, sphere_is_culled_only_when_wholly_outside)
{
	// Spheres of radius 10. Off the view's left edge, 141 m ahead, the plane runs 108.9 m
	// to the side, and a centre sideways beyond it lies cos(37.6 deg) = 0.79 times as far
	// from the plane.
	const cull_case cases[] = {
		{"in the middle of the view", {0, 100, -90}, false, false},
		{"behind the eye", {0, -100, 10}, false, true},
		{"far left of the view", {-500, 100, -90}, false, true},
		{"straddling the left plane (4.8 m beyond it)", {-115, 100, -90}, false, false},
		{"just beyond the left plane (12.8 m)", {-125, 100, -90}, false, true},
		{"beyond the far plane", {0, 30000, -30000}, false, true},
		{"high above the view", {0, 100, 110}, false, true},
		{"high above, seen in the mirror", {0, 100, 110}, true, false},
		{"in the middle, its mirror image above the view", {0, 100, -90}, true, true},
	};
	for (const cull_case& c : cases) {
		const matrix4t<double> mv =
			(c.mirrored ? look_down * mirror : look_down) * matrix4t<double>::translation(c.centre);
		EXPECT_EQ(c.outside, sphere_in_view(mv, game_projection, 768, 10).outside) << c.what;
	}
}

struct size_case
{
	const char* what;
	matrix4t<double> modelview;
	matrix4t<double> projection;
	double radius;
	double pixels;
};

TEST(model_lod_view, sphere_size_on_the_screen)
{
	const matrix4t<double> ahead_1km = look_at(vector3t<double>(0, 0, 0), vector3t<double>(0, 1, 0)) *
					   matrix4t<double>::translation(vector3t<double>(0, 1000, 0));
	const double per_unit = 768 / (2 * std::tan(std::numbers::pi / 6));	// pixels per metre at 1 m
	const matrix4t<double> ortho(0.1, 0, 0, 0, 0, 0.1, 0, 0, 0, 0, -1e-4, 0, 0, 0, 0, 1);  // 20 m across
	const double inf = std::numeric_limits<double>::infinity();
	const size_case cases[] = {
		{"75 m at 1 km", ahead_1km, game_projection, 75, 75 * per_unit / 1000},
		{"scaled twice by the model-view", ahead_1km * matrix4t<double>::scaling(vector3t<double>(2, 2, 2)),
		 game_projection, 75, 150 * per_unit / 1000},
		{"mirrored", ahead_1km * mirror, game_projection, 75, 75 * per_unit / 1000},
		{"eye inside the sphere", ahead_1km, game_projection, 1200, inf},
		{"orthographic, 20 m across 768 pixels", ahead_1km, ortho, 5, 5 * 768 / 20.0},
	};
	for (const size_case& c : cases) {
		const view_extent v = sphere_in_view(c.modelview, c.projection, 768, c.radius);
		EXPECT_FALSE(v.outside) << c.what;
		if (std::isinf(c.pixels))
			EXPECT_TRUE(std::isinf(v.pixels)) << c.what << ": " << v.pixels;
		else
			EXPECT_NEAR(c.pixels, v.pixels, 1e-6 * c.pixels) << c.what;
	}
}

// ---- clustering

/// A sphere of radius 10 around the origin, 64 slices by 32 rings, the north half in one
/// mesh and the south half in another, u around and v from pole to pole.
std::vector<std::unique_ptr<model::mesh>> sphere_halves(model::material* north, model::material* south)
{
	constexpr unsigned slices = 64, rings = 32;
	std::vector<std::unique_ptr<model::mesh>> halves;
	for (unsigned half = 0; half < 2; ++half) {
		auto m = std::make_unique<model::mesh>(half ? "south" : "north");
		m->mymaterial = half ? south : north;
		const unsigned r0 = half * rings / 2, r1 = r0 + rings / 2;
		for (unsigned r = r0; r <= r1; ++r)
			for (unsigned s = 0; s <= slices; ++s) {
				const double a = std::numbers::pi * r / rings, b = 2 * std::numbers::pi * s / slices;
				m->vertices.push_back(vector3f(float(10 * std::sin(a) * std::cos(b)),
							       float(10 * std::sin(a) * std::sin(b)), float(10 * std::cos(a))));
				m->texcoords.push_back(vector2f(float(s) / slices, float(r) / rings));
			}
		for (unsigned r = 0; r < rings / 2; ++r)
			for (unsigned s = 0; s < slices; ++s) {
				const unsigned a = r * (slices + 1) + s, b = a + slices + 1;
				m->indices.insert(m->indices.end(), {a, b, b + 1, a, b + 1, a + 1});  // outward
			}
		halves.push_back(std::move(m));
	}
	return halves;
}

/// The cube from -5 to 5, each face cut into 20 x 20 squares, outward faces, one material.
std::vector<std::unique_ptr<model::mesh>> fine_box(model::material* mat)
{
	constexpr unsigned n = 20;
	auto m = std::make_unique<model::mesh>("box");
	m->mymaterial = mat;
	for (unsigned axis = 0; axis < 3; ++axis)
		for (float side : {-1.0f, 1.0f}) {
			const unsigned base = unsigned(m->vertices.size());
			for (unsigned i = 0; i <= n; ++i)
				for (unsigned j = 0; j <= n; ++j) {
					float p[3];
					p[axis] = 5 * side;
					p[(axis + 1) % 3] = -5 + 10.0f * i / n;
					p[(axis + 2) % 3] = -5 + 10.0f * j / n;
					m->vertices.push_back(vector3f(p[0], p[1], p[2]));
				}
			for (unsigned i = 0; i < n; ++i)
				for (unsigned j = 0; j < n; ++j) {
					const unsigned a = base + i * (n + 1) + j, b = a + n + 1;
					if (side > 0)
						m->indices.insert(m->indices.end(), {a, b, b + 1, a, b + 1, a + 1});
					else
						m->indices.insert(m->indices.end(), {a, b + 1, b, a, a + 1, b + 1});
				}
		}
	std::vector<std::unique_ptr<model::mesh>> one;
	one.push_back(std::move(m));
	return one;
}

struct shape_case
{
	const char* what;
	std::vector<std::unique_ptr<model::mesh>> (*make)(model::material*, model::material*);
	unsigned cells;
	double max_share;  ///< of the triangles left
};

TEST(model_lod_cluster, coarse_shapes_keep_materials_bounds_and_outward_faces)
{
	const shape_case cases[] = {
		{"sphere of 4096 triangles", sphere_halves, 8, 0.2},
		{"box of 4800 triangles", [](model::material* a, model::material*) { return fine_box(a); }, 8, 0.1},
	};
	for (const shape_case& c : cases) {
		SCOPED_TRACE(c.what);
		model::material a("a"), b("b");
		const auto meshes = c.make(&a, &b);
		std::vector<lod_part> parts;
		std::set<const model::material*> want_materials;
		unsigned triangles = 0;
		for (const auto& m : meshes) {
			m->compute_vertex_bounds();
			parts.push_back({m.get(), matrix4t<float>()});
			want_materials.insert(m->mymaterial);
			triangles += m->get_nr_of_triangles();
		}
		const vector3f lo(-10, -10, -10), hi(10, 10, 10);
		const float cell = 20.0f / float(c.cells);
		vector3f box_lo = meshes[0]->min, box_hi = meshes[0]->max;
		for (const auto& m : meshes) {
			box_lo = vector3f(std::min(box_lo.x, m->min.x), std::min(box_lo.y, m->min.y), std::min(box_lo.z, m->min.z));
			box_hi = vector3f(std::max(box_hi.x, m->max.x), std::max(box_hi.y, m->max.y), std::max(box_hi.z, m->max.z));
		}

		const auto coarse = cluster_meshes(parts, lo, hi, c.cells);
		std::set<const model::material*> got_materials;
		unsigned coarse_triangles = 0;
		for (const auto& m : coarse) {
			got_materials.insert(m->mymaterial);
			ASSERT_EQ(m->vertices.size(), m->normals.size());
			if (meshes[0]->texcoords.empty())
				EXPECT_TRUE(m->texcoords.empty());
			else
				ASSERT_EQ(m->vertices.size(), m->texcoords.size());
			for (const vector3f& v : m->vertices) {
				EXPECT_TRUE(v.x >= box_lo.x - cell && v.y >= box_lo.y - cell && v.z >= box_lo.z - cell) << v;
				EXPECT_TRUE(v.x <= box_hi.x + cell && v.y <= box_hi.y + cell && v.z <= box_hi.z + cell) << v;
			}
			for (const vector2f& uv : m->texcoords)
				EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << uv;
			for (unsigned t = 0; t < m->get_nr_of_triangles(); ++t) {
				unsigned idx[3];
				m->triangle(t, idx);
				const vector3f &p0 = m->vertices[idx[0]], &p1 = m->vertices[idx[1]], &p2 = m->vertices[idx[2]];
				const vector3f n = (p1 - p0).cross(p2 - p0);
				EXPECT_FALSE(model::mesh::is_degenerated(p0, p1, p2, 0.01f)) << t;
				EXPECT_GT(n.length(), 1e-4f) << t;
				// The shapes are convex around the origin: every face must still look out.
				EXPECT_GT(n.dot(p0 + p1 + p2), 0) << t;
			}
			coarse_triangles += m->get_nr_of_triangles();
		}
		EXPECT_EQ(want_materials, got_materials);
		EXPECT_GT(coarse_triangles, 0u);
		EXPECT_LE(coarse_triangles, c.max_share * triangles);
		// The coarse shape fills the same box within one cube.
		vector3f clo = coarse[0]->min, chi = coarse[0]->max;
		for (const auto& m : coarse) {
			clo = vector3f(std::min(clo.x, m->min.x), std::min(clo.y, m->min.y), std::min(clo.z, m->min.z));
			chi = vector3f(std::max(chi.x, m->max.x), std::max(chi.y, m->max.y), std::max(chi.z, m->max.z));
		}
		for (const float d : {clo.x - box_lo.x, clo.y - box_lo.y, clo.z - box_lo.z, box_hi.x - chi.x,
				      box_hi.y - chi.y, box_hi.z - chi.z})
			EXPECT_LE(std::abs(d), cell);
	}
}

TEST(model_lod_cluster, nothing_to_cluster_gives_nothing)
{
	model::material a("a");
	const auto box = fine_box(&a);
	const std::vector<lod_part> parts{{box[0].get(), matrix4t<float>()}};
	EXPECT_TRUE(cluster_meshes({}, vector3f(-5, -5, -5), vector3f(5, 5, 5), 8).empty());
	EXPECT_TRUE(cluster_meshes(parts, vector3f(-5, -5, -5), vector3f(-5, -5, -5), 8).empty()) << "empty box";
	// A small triangle inside one cell collapses.
	auto speck = std::make_unique<model::mesh>("speck");
	speck->vertices = {vector3f(0, 0, 0), vector3f(0.1f, 0, 0), vector3f(0, 0.1f, 0)};
	speck->indices = {0, 1, 2};
	EXPECT_TRUE(cluster_meshes({{speck.get(), matrix4t<float>()}}, vector3f(-5, -5, -5), vector3f(5, 5, 5), 8).empty());
}

// A vertex that is no finite point (a damaged model file) has no cell: its faces are left
// out and every point of the coarse copy is finite.
TEST(model_lod_cluster, vertices_that_are_not_finite_are_left_out)
{
	model::material a("a");
	for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e38f}) {
		auto box = fine_box(&a);
		box[0]->vertices[5] = vector3f(bad, 0, bad);
		const std::vector<lod_part> parts{{box[0].get(), matrix4t<float>()}};
		const auto coarse = cluster_meshes(parts, vector3f(-5, -5, -5), vector3f(5, 5, 5), 8);
		ASSERT_FALSE(coarse.empty()) << bad;
		for (const auto& m : coarse)
			for (const vector3f& v : m->vertices)
				EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << bad;
	}
	// Nor do bounds that are not finite make a grid.
	auto box = fine_box(&a);
	const std::vector<lod_part> parts{{box[0].get(), matrix4t<float>()}};
	EXPECT_TRUE(cluster_meshes(parts, vector3f(-5, -5, -5), vector3f(5, std::numeric_limits<float>::quiet_NaN(), 5), 8)
			    .empty());
}

TEST(model_lod_cluster, long_thin_faces_stay_as_they_are)
{
	// A mast 0.2 m thick and 12 m tall on a 10 m box: its sides collapse onto lines in a grid
	// of 2 m cells, but a far ship's masts are what the eye looks for.
	model::material paint("paint");
	const auto box = fine_box(&paint);
	auto mast = mesh_shapes::unit_cube();
	mast->transform(matrix4t<float>::translation(vector3f(-0.1f, -0.1f, 5)) *
			matrix4t<float>::scaling(vector3f(0.2f, 0.2f, 12)));
	mast->mymaterial = &paint;
	const std::vector<lod_part> parts{{box[0].get(), matrix4t<float>()}, {mast.get(), matrix4t<float>()}};
	const auto coarse = cluster_meshes(parts, vector3f(-5, -5, -5), vector3f(5, 5, 17), 8);
	ASSERT_EQ(1u, coarse.size());
	unsigned reaching_the_top = 0;
	for (unsigned t = 0; t < coarse[0]->get_nr_of_triangles(); ++t) {
		unsigned idx[3];
		coarse[0]->triangle(t, idx);
		for (const unsigned i : idx)
			if (coarse[0]->vertices[i].z == 17.0f) {
				++reaching_the_top;
				break;
			}
	}
	EXPECT_EQ(8u, reaching_the_top) << "the mast's four sides, two triangles each";
}

// ---- the coarse versions of a model

TEST(model_lod_levels, rigid_parts_merge_small_movable_parts_go_and_large_ones_stay)
{
	model::material paint("paint"), bronze("bronze");
	model mdl(model::no_render);
	for (auto& m : fine_box(&paint))
		mdl.meshes.push_back(std::move(m));
	// A screw (1 m cube) and a turret (4 m cube) that turn, and a rigid deckhouse (2 m cube).
	auto cube = [](float edge, model::material* mat) {
		auto m = fine_box(mat);
		m[0]->transform(matrix4t<float>::scaling(vector3f(edge / 10, edge / 10, edge / 10)));
		return std::move(m[0]);
	};
	mdl.meshes.push_back(cube(1, &bronze));
	mdl.meshes.push_back(cube(4, &paint));
	mdl.meshes.push_back(cube(2, &paint));
	model::object hull(0, "hull", mdl.meshes[0].get());
	model::object screw(1, "screw", mdl.meshes[1].get());
	screw.translation = vector3f(0, -6, 0);
	screw.rotat_angle_max = 360;
	model::object turret(2, "turret", mdl.meshes[2].get());
	turret.translation = vector3f(0, 3, 7);
	turret.rotat_angle_min = -150;
	turret.rotat_angle_max = 150;
	model::object house(3, "house", mdl.meshes[3].get());
	house.translation = vector3f(0, -2, 6);
	hull.children = {screw, turret, house};
	mdl.scene.children.push_back(hull);
	mdl.compute_bounds();

	const model_lod lod(mdl);
	const unsigned box_triangles = mdl.meshes[0]->get_nr_of_triangles();
	EXPECT_EQ(4 * box_triangles, lod.get_full_triangles());
	const std::vector<model_lod::level>& levels = lod.get_levels();
	ASSERT_GE(levels.size(), 2u);
	for (const model_lod::level& l : levels) {
		SCOPED_TRACE(l.cells);
		unsigned clustered = 0;
		for (const auto& m : l.meshes) {
			EXPECT_EQ(&paint, m->mymaterial) << "the screw's bronze is left out";
			clustered += m->get_nr_of_triangles();
			// The deckhouse is merged in model coordinates (on top of the hull at z = 5).
			for (const vector3f& v : m->vertices)
				EXPECT_LT(v.z, 7.01f) << v;
		}
		EXPECT_EQ(clustered + box_triangles, l.triangles) << "the turret stays, drawn in full";
	}
	// Each version is coarser than the one before and is chosen below its own size.
	EXPECT_EQ(nullptr, lod.choose(model_lod::coarse_below_pixels));
	EXPECT_EQ(model_lod::coarse_below_pixels, levels[0].below_pixels);
	for (std::size_t i = 0; i < levels.size(); ++i) {
		if (i > 0) {
			EXPECT_LT(levels[i].triangles, levels[i - 1].triangles);
			EXPECT_LT(levels[i].below_pixels, levels[i - 1].below_pixels);
		}
		EXPECT_EQ(&levels[i], lod.choose(levels[i].below_pixels - 0.01));
	}
	EXPECT_EQ(&levels.back(), lod.choose(0.5));
}


TEST(model_lod_levels, a_model_that_cannot_get_cheaper_has_no_coarse_versions)
{
	model mdl(model::no_render);
	mdl.meshes.push_back(mesh_shapes::unit_cube());
	mdl.compute_bounds();
	const model_lod lod(mdl);
	EXPECT_EQ(12u, lod.get_full_triangles());
	EXPECT_TRUE(lod.get_levels().empty());
	EXPECT_EQ(nullptr, lod.choose(1));
}

}
