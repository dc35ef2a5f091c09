#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <sstream>
#include <vector>

#include "math/bv_tree.h"

namespace {

using v3 = vector3t<float>;
using tri_list = std::list<bv_tree::leaf_data>;

bool same(const bv_tree::leaf_data& a, const bv_tree::leaf_data& b)
{
	return std::equal(a.tri_idx, a.tri_idx + 3, b.tri_idx);
}

bool intersects(const v3& a0, const v3& a1, const v3& a2, const v3& b0, const v3& b1, const v3& b2)
{
	return triangle_intersection_t<float>::compute(a0, a1, a2, b0, b1, b2, 0.00001f);
}

// A wavy n x n patch of the plane z = 0 (2 n^2 triangles), side 1.
struct mesh
{
	std::vector<v3> vertices;
	tri_list triangles;
};

mesh wavy_patch(unsigned n, float amplitude)
{
	mesh m;
	for (unsigned y = 0; y <= n; ++y)
		for (unsigned x = 0; x <= n; ++x) {
			const float fx = float(x) / float(n), fy = float(y) / float(n);
			m.vertices.push_back(v3(fx, fy, amplitude * std::sin(7.0f * fx) * std::cos(5.0f * fy)));
		}
	for (unsigned y = 0; y < n; ++y)
		for (unsigned x = 0; x < n; ++x) {
			const uint32_t i = y * (n + 1) + x;
			m.triangles.push_back({{i, i + 1, i + n + 2}});
			m.triangles.push_back({{i, i + n + 2, i + n + 1}});
		}
	return m;
}

// All intersecting pairs by brute force, with each pair's contact point.
std::vector<v3> brute_force(const mesh& a, const matrix4t<float>& ma, const mesh& b, const matrix4t<float>& mb)
{
	std::vector<v3> contacts;
	for (const auto& ta : a.triangles)
		for (const auto& tb : b.triangles) {
			const v3 a0 = ma * a.vertices[ta.tri_idx[0]], a1 = ma * a.vertices[ta.tri_idx[1]],
				 a2 = ma * a.vertices[ta.tri_idx[2]];
			const v3 b0 = mb * b.vertices[tb.tri_idx[0]], b1 = mb * b.vertices[tb.tri_idx[1]],
				 b2 = mb * b.vertices[tb.tri_idx[2]];
			if (intersects(a0, a1, a2, b0, b1, b2) || intersects(b0, b1, b2, a0, a1, a2))
				contacts.push_back((a0 + a1 + a2 + b0 + b1 + b2) * 0.16666667f);
		}
	return contacts;
}

// Rotation by 90 degrees about +x (the patch stands upright), then a translation.
matrix4t<float> upright_at(const v3& t)
{
	return matrix4t<float>(1, 0, 0, t.x, 0, 0, -1, t.y, 0, 1, 0, t.z, 0, 0, 0, 1);
}

} // namespace

TEST(triangle_intersection, reference_cases)
{
	const v3 a0(0, 0, 0), a1(4, 0, 0), a2(0, 4, 0);
	const struct {
		const char* name;
		v3 b0, b1, b2;
		bool hit;
	} cases[] = {
		{"pierces the interior", {1, 1, -1}, {1, 1, 1}, {2, 1.5f, 1}, true},
		{"pierces with the third edge", {1, 1, -1}, {1, 1, 1}, {2, 1.5f, -1.5f}, true},
		{"crosses the plane outside", {10, 1, -1}, {10, 1, 1}, {11, 1.5f, 1}, false},
		{"cuts across an edge", {-1, 1, -1}, {3, 1, 1}, {3, 1, -1}, true},
		{"coplanar overlap", {1, 1, 0}, {3, 1, 0}, {1, 2, 0}, false},
		{"b0 in the plane, opposite edge pierces", {1, 1, 0}, {2, 1, 1}, {2, 1, -1}, false},
		{"above the plane", {1, 1, 1}, {2, 1, 1}, {1, 2, 2}, false},
	};
	// The answer must not depend on the mesh's unit: centimetre-sized triangles collide
	// like metre-sized ones.
	for (float scale : {1.0f, 0.01f, 0.001f, 100.0f})
		for (const auto& c : cases) {
			EXPECT_EQ(intersects(a0 * scale, a1 * scale, a2 * scale, c.b0 * scale, c.b1 * scale, c.b2 * scale),
				  c.hit) << c.name << " scale " << scale;
			if (c.hit) {
				EXPECT_TRUE(intersects(c.b0 * scale, c.b1 * scale, c.b2 * scale, a0 * scale, a1 * scale, a2 * scale))
					<< c.name << " (swapped) scale " << scale;
			}
		}
	// An edge of B within the angle tolerance of A's plane counts as parallel.
	EXPECT_FALSE(intersects(a0, a1, a2, {1, 1, -1e-6f}, {3, 1, 1e-6f}, {1, 2, 1e-6f}));
}

TEST(bv_tree, create_empty_and_single)
{
	const std::vector<v3> v = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}};
	tri_list none;
	EXPECT_EQ(bv_tree::create(v, none), nullptr);
	tri_list one = {{{0, 1, 2}}};
	const auto t = bv_tree::create(v, one);
	ASSERT_NE(t, nullptr);
	EXPECT_TRUE(t->is_leaf());
	EXPECT_TRUE(same(t->leaf, {{0, 1, 2}}));
	EXPECT_EQ(t->volume.center, v3(2, 1, 0));
	EXPECT_FLOAT_EQ(t->volume.radius, std::sqrt(5.0f));
	EXPECT_EQ(one.size(), 1u); // a single triangle stays in the list
}

TEST(bv_tree, create_build_rules)
{
	// Both centroids lie right of the box centre x = 5: the first moves to the left.
	{
		const std::vector<v3> v = {{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {6, 0.5f, 0}};
		tri_list l = {{{0, 1, 2}}, {{1, 2, 3}}};
		const auto t = bv_tree::create(v, l);
		EXPECT_TRUE(l.empty());
		ASSERT_FALSE(t->is_leaf());
		EXPECT_TRUE(same(t->left->leaf, {{0, 1, 2}}));
		EXPECT_TRUE(same(t->right->leaf, {{1, 2, 3}}));
		for (const auto* c : {t->left.get(), t->right.get()})
			EXPECT_EQ(c->leaf.tri_idx[0] == bv_tree::no_index, false);
		for (uint32_t i : t->leaf.tri_idx)
			EXPECT_EQ(i, bv_tree::no_index);
	}
	// T1 lies low in x and high in y, T2 the other way round.
	const std::vector<v3> v = {{0, 4, 0}, {1, 4, 0}, {0, 3, 0}, {4, 0, 0}, {3, 0, 0}, {4, 1, 0}};
	{
		// Equal extents on x and y (z flat): split on x, T1 goes left.
		tri_list l = {{{3, 4, 5}}, {{0, 1, 2}}};
		const auto t = bv_tree::create(v, l);
		EXPECT_TRUE(same(t->left->leaf, {{0, 1, 2}}));
		EXPECT_TRUE(same(t->right->leaf, {{3, 4, 5}}));
	}
	{
		// The same points with x and z swapped: equal extents on y and z, split on y.
		std::vector<v3> w;
		for (const v3& p : v)
			w.push_back(v3(p.z, p.y, p.x));
		tri_list l = {{{0, 1, 2}}, {{3, 4, 5}}};
		const auto t = bv_tree::create(w, l);
		EXPECT_TRUE(same(t->left->leaf, {{3, 4, 5}}));
		EXPECT_TRUE(same(t->right->leaf, {{0, 1, 2}}));
	}
}

TEST(bv_tree, every_node_holds_its_triangles)
{
	mesh m = wavy_patch(12, 0.2f);
	const size_t count = m.triangles.size();
	const auto t = bv_tree::create(m.vertices, m.triangles);
	size_t leaves = 0;
	std::function<std::vector<uint32_t>(const bv_tree&)> check = [&](const bv_tree& n) {
		std::vector<uint32_t> idx;
		if (n.is_leaf()) {
			EXPECT_EQ(n.right, nullptr);
			++leaves;
			idx.assign(n.leaf.tri_idx, n.leaf.tri_idx + 3);
		} else {
			EXPECT_NE(n.right, nullptr);
			idx = check(*n.left);
			const auto r = check(*n.right);
			idx.insert(idx.end(), r.begin(), r.end());
		}
		for (uint32_t i : idx)
			EXPECT_LE(n.volume.center.distance(m.vertices[i]), n.volume.radius * 1.000001f);
		return idx;
	};
	check(*t);
	EXPECT_EQ(leaves, count);
}

TEST(bv_tree, touching_spheres_do_not_collide)
{
	// A flat triangle on the x axis: its sphere is centred at the origin with radius 2.
	const std::vector<v3> v = {{-2, 0, 0}, {2, 0, 0}, {0, 0, 0}};
	tri_list l = {{{0, 1, 2}}};
	const auto t = bv_tree::create(v, l);
	ASSERT_EQ(t->volume.radius, 2.0f);
	const bv_tree::param p(*t, v, matrix4t<float>::translation(v3(10, 0, 0)));
	EXPECT_FALSE(bv_tree::collides(p, sphere_t<float>(v3(14, 0, 0), 2.0f)));
	EXPECT_TRUE(bv_tree::collides(p, sphere_t<float>(v3(14, 0, 0), 2.001f)));
	// Two trees whose spheres touch exactly.
	const bv_tree::param q(*t, v, matrix4t<float>::translation(v3(14, 0, 0)));
	vector3t<float> contact(7, 7, 7);
	EXPECT_FALSE(bv_tree::closest_collision(p, q, contact));
	EXPECT_EQ(contact, v3(7, 7, 7));
	std::list<v3> contacts;
	EXPECT_FALSE(bv_tree::collides(p, q, contacts));
	EXPECT_TRUE(contacts.empty());
	EXPECT_TRUE(t->is_inside(v3(1.9f, 0, 0)));
	EXPECT_FALSE(t->is_inside(v3(2, 0, 0)));
}

TEST(bv_tree, piercing_meshes_agree_with_brute_force)
{
	mesh a = wavy_patch(16, 0.1f);
	mesh b = wavy_patch(10, 0.05f);
	const mesh a_copy = a, b_copy = b;
	const auto ta = bv_tree::create(a.vertices, a.triangles);
	const auto tb = bv_tree::create(b.vertices, b.triangles);
	const matrix4t<float> ma = matrix4t<float>::translation(v3(3, -1, 2));
	const struct { const char* name; v3 at; bool hit; } placements[] = {
		{"upright through the middle", {3.3f, -0.5f, 1.6f}, true},
		{"upright through a corner", {2.5f, -0.9f, 1.5f}, true},
		{"far away", {30, 0, 0}, false},
		{"just above", {3.2f, -0.5f, 2.25f}, false},
	};
	for (const auto& pl : placements) {
		SCOPED_TRACE(pl.name);
		const matrix4t<float> mb = upright_at(pl.at);
		const std::vector<v3> expected = brute_force(a_copy, ma, b_copy, mb);
		EXPECT_EQ(!expected.empty(), pl.hit);
		const bv_tree::param pa(*ta, a.vertices, ma), pb(*tb, b.vertices, mb);
		v3 contact(-1, -1, -1);
		const bool hit = bv_tree::closest_collision(pa, pb, contact);
		EXPECT_EQ(hit, !expected.empty());
		if (hit) {
			const bool known = std::any_of(expected.begin(), expected.end(), [&](const v3& c) {
				return c.square_distance(contact) < 1e-10f;
			});
			EXPECT_TRUE(known) << "contact " << contact;
		} else {
			EXPECT_EQ(contact, v3(-1, -1, -1));
		}
		std::list<v3> contacts;
		EXPECT_EQ(bv_tree::collides(pa, pb, contacts), !expected.empty());
		// Each pair is reached once; the tree test looks from one side only, so it
		// may see fewer pairs than the two-sided brute force, never more.
		EXPECT_LE(contacts.size(), expected.size());
		EXPECT_GE(contacts.size() * 2, expected.size());
		for (const v3& c : contacts)
			EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
						[&](const v3& e) { return e.square_distance(c) < 1e-10f; }));
	}
}

TEST(bv_tree, depth_volumes_box_transform_and_dump)
{
	const std::vector<v3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
	tri_list l = {{{0, 1, 2}}, {{3, 4, 5}}};
	auto t = bv_tree::create(v, l);
	std::list<sphere_t<float>> out;
	t->collect_volumes_of_tree_depth(out, 0);
	ASSERT_EQ(out.size(), 1u);
	EXPECT_EQ(out.front().center, t->volume.center);
	out.clear();
	t->collect_volumes_of_tree_depth(out, 1);
	ASSERT_EQ(out.size(), 2u);
	EXPECT_EQ(out.front().center, t->left->volume.center);
	out.clear();
	t->collect_volumes_of_tree_depth(out, 2);
	EXPECT_TRUE(out.empty());

	v3 lo(100, 100, 100), hi(-100, -100, -100);
	t->compute_min_max(lo, hi);
	// The children's spheres reach beyond the root's: every node counts.
	EXPECT_FLOAT_EQ(lo.x, t->left->volume.center.x - t->left->volume.radius);
	EXPECT_LT(lo.x, t->volume.center.x - t->volume.radius);
	EXPECT_FLOAT_EQ(hi.x, std::max(t->volume.center.x + t->volume.radius,
				       t->right->volume.center.x + t->right->volume.radius));
	v3 wide_lo(-50, 0, 0), wide_hi(0, 0, 0);
	t->compute_min_max(wide_lo, wide_hi);
	EXPECT_EQ(wide_lo.x, -50.0f); // widened, not reset

	std::ostringstream dump;
	bv_tree leaf_only(sphere_t<float>(v3(1, 2.5f, 0), 0.5f), bv_tree::leaf_data{{0, 1, 2}});
	leaf_only.debug_dump(dump, 0);
	EXPECT_EQ(dump.str(), "Level 0 Sphere x=1; y=2.5; z=0 | 0.5\n");
	std::ostringstream tree_dump;
	t->debug_dump(tree_dump, 0);
	EXPECT_NE(tree_dump.str().find("\n\tLevel 1 Sphere "), std::string::npos);

	const v3 before = t->left->volume.center;
	t->transform(matrix4t<float>::translation(v3(0, 0, 3)));
	EXPECT_EQ(t->left->volume.center, before + v3(0, 0, 3));
	EXPECT_TRUE(t->is_inside(before + v3(0.1f, 0.1f, 3)));
}
