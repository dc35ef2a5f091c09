#include "math/bv_tree.h"

#include <cmath>
#include <iostream>

namespace {

constexpr float triangle_eps = 0.00001f;

// One side of a two-tree walk: a node with the vertices and transformation of its mesh, and
// the node's sphere centre in the common space. The walk asks for a centre several times per
// visit (the overlap, the split, the nearer child), so it is transformed once, when the walk
// steps to the node.
struct operand
{
	const bv_tree* node = nullptr;
	const std::vector<vector3t<float>>* vertices = nullptr;
	const matrix4t<float>* m = nullptr;
	vector3t<float> c;

	operand() = default;
	operand(const bv_tree* n, const std::vector<vector3t<float>>* v, const matrix4t<float>* t)
		: node(n), vertices(v), m(t), c(*t * n->volume.center) {}

	const vector3t<float>& center() const { return c; }
	float radius() const { return node->volume.radius; }
	vector3t<float> corner(unsigned k) const { return *m * (*vertices)[node->leaf.tri_idx[k]]; }
	operand child(const bv_tree* n) const { return operand(n, vertices, m); }
};

bool spheres_overlap(const vector3t<float>& ca, float ra, const vector3t<float>& cb, float rb)
{
	const float r = ra + rb;
	return r * r > ca.square_distance(cb);
}

// Triangle test of two leaves; on a hit the contact is the mean of the six corners.
bool leaves_intersect(const operand& a, const operand& b, vector3t<float>& contact)
{
	const vector3t<float> a0 = a.corner(0), a1 = a.corner(1), a2 = a.corner(2);
	const vector3t<float> b0 = b.corner(0), b1 = b.corner(1), b2 = b.corner(2);
	if (!triangle_intersection_t<float>::compute(a0, a1, a2, b0, b1, b2, triangle_eps))
		return false;
	contact = (a0 + a1 + a2 + b0 + b1 + b2) * 0.16666667f;
	return true;
}

// The larger sphere is split first; on equal radii the second operand is. The child
// always becomes the first operand of the recursive calls. Returns the operand to split
// (its children go first) and the one kept.
void choose_split(const operand& a, const operand& b, operand& split, operand& keep)
{
	if (!a.node->is_leaf() && (a.radius() > b.radius() || b.node->is_leaf())) {
		split = a;
		keep = b;
	} else {
		split = b;
		keep = a;
	}
}

bool closest(const operand& a, const operand& b, vector3t<float>& contact)
{
	if (!spheres_overlap(a.center(), a.radius(), b.center(), b.radius()))
		return false;
	if (a.node->is_leaf() && b.node->is_leaf())
		return leaves_intersect(a, b, contact);
	operand split{}, keep{};
	choose_split(a, b, split, keep);
	const vector3t<float>& kc = keep.center();
	const operand l = split.child(split.node->left.get());
	const operand r = split.child(split.node->right.get());
	// Nearest child first; the right one on a tie.
	const bool left_first = l.center().square_distance(kc) < r.center().square_distance(kc);
	const operand& first = left_first ? l : r;
	const operand& second = left_first ? r : l;
	if (closest(first, keep, contact))
		return true;
	return closest(second, keep, contact);
}

bool all_contacts(const operand& a, const operand& b, std::list<vector3t<float>>& contacts)
{
	if (!spheres_overlap(a.center(), a.radius(), b.center(), b.radius()))
		return false;
	if (a.node->is_leaf() && b.node->is_leaf()) {
		vector3t<float> c;
		if (!leaves_intersect(a, b, c))
			return false;
		contacts.push_back(c);
		return true;
	}
	operand split{}, keep{};
	choose_split(a, b, split, keep);
	const bool hl = all_contacts(split.child(split.node->left.get()), keep, contacts);
	const bool hr = all_contacts(split.child(split.node->right.get()), keep, contacts);
	return hl || hr;
}

bool sphere_contact(const operand& a, const sphere_t<float>& s)
{
	if (!spheres_overlap(a.center(), a.radius(), s.center, s.radius))
		return false;
	if (a.node->is_leaf())
		return true;
	const operand l = a.child(a.node->left.get());
	const operand r = a.child(a.node->right.get());
	const bool left_first = l.center().square_distance(s.center) < r.center().square_distance(s.center);
	return sphere_contact(left_first ? l : r, s) || sphere_contact(left_first ? r : l, s);
}

float axis(const vector3t<float>& v, unsigned k)
{
	return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}

} // namespace

bv_tree::bv_tree(const sphere_t<float>& sph, std::unique_ptr<bv_tree>& l, std::unique_ptr<bv_tree>& r)
	: volume(sph), leaf{{no_index, no_index, no_index}}, left(std::move(l)), right(std::move(r))
{
}

bv_tree::bv_tree(const sphere_t<float>& sph, const leaf_data& ld) : volume(sph), leaf(ld)
{
}

std::unique_ptr<bv_tree> bv_tree::create(const std::vector<vector3t<float>>& vertices,
					 std::list<leaf_data>& triangles)
{
	if (triangles.empty())
		return nullptr;
	// Bounding box of every corner, then the sphere around the box centre reaching the
	// farthest corner (computed from the corners, not from the children's spheres).
	vector3t<float> minv = vertices[triangles.front().tri_idx[0]];
	vector3t<float> maxv = minv;
	for (const leaf_data& t : triangles)
		for (uint32_t i : t.tri_idx) {
			minv = minv.min(vertices[i]);
			maxv = maxv.max(vertices[i]);
		}
	const vector3t<float> center = (minv + maxv) * 0.5f;
	float r2 = 0.0f;
	for (const leaf_data& t : triangles)
		for (uint32_t i : t.tri_idx) {
			const float d = center.square_distance(vertices[i]);
			if (d > r2)
				r2 = d;
		}
	const sphere_t<float> sph(center, std::sqrt(r2));
	if (triangles.size() == 1)
		return std::make_unique<bv_tree>(sph, triangles.front());

	// Split at the box centre along its longest axis (the earlier axis on a tie).
	const vector3t<float> ext = maxv - minv;
	unsigned ax = 0;
	if (ext.y > ext.x)
		ax = 1;
	if (ext.z > axis(ext, ax))
		ax = 2;
	const float split = axis(center, ax);
	std::list<leaf_data> l, r;
	while (!triangles.empty()) {
		const leaf_data& t = triangles.front();
		const vector3t<float> centroid =
			(vertices[t.tri_idx[0]] + vertices[t.tri_idx[1]] + vertices[t.tri_idx[2]]) * 0.33333334f;
		std::list<leaf_data>& dst = axis(centroid, ax) < split ? l : r;
		dst.splice(dst.end(), triangles, triangles.begin());
	}
	// All centroids on one side: move the first half over, so the recursion always ends.
	if (l.empty() || r.empty()) {
		std::list<leaf_data>& full = l.empty() ? r : l;
		std::list<leaf_data>& empty = l.empty() ? l : r;
		auto mid = full.begin();
		std::advance(mid, full.size() / 2);
		empty.splice(empty.end(), full, full.begin(), mid);
	}
	std::unique_ptr<bv_tree> lt = create(vertices, l);
	std::unique_ptr<bv_tree> rt = create(vertices, r);
	return std::make_unique<bv_tree>(sph, lt, rt);
}

bool bv_tree::closest_collision(const param& a, const param& b, vector3t<float>& contact)
{
	return closest(operand{&a.tree, &a.vertices, &a.transformation},
		       operand{&b.tree, &b.vertices, &b.transformation}, contact);
}

bool bv_tree::collides(const param& a, const param& b, std::list<vector3t<float>>& contacts)
{
	return all_contacts(operand{&a.tree, &a.vertices, &a.transformation},
			    operand{&b.tree, &b.vertices, &b.transformation}, contacts);
}

bool bv_tree::collides(const param& a, const sphere_t<float>& s)
{
	return sphere_contact(operand{&a.tree, &a.vertices, &a.transformation}, s);
}

bool bv_tree::is_inside(const vector3t<float>& p) const
{
	if (!(volume.radius * volume.radius > volume.center.square_distance(p)))
		return false;
	if (is_leaf())
		return true;
	return left->is_inside(p) || right->is_inside(p);
}

void bv_tree::transform(const matrix4t<float>& m)
{
	volume.center = m * volume.center;
	if (left)
		left->transform(m);
	if (right)
		right->transform(m);
}

void bv_tree::compute_min_max(vector3t<float>& minv, vector3t<float>& maxv) const
{
	const vector3t<float> r(volume.radius, volume.radius, volume.radius);
	minv = minv.min(volume.center - r);
	maxv = maxv.max(volume.center + r);
	if (left)
		left->compute_min_max(minv, maxv);
	if (right)
		right->compute_min_max(minv, maxv);
}

void bv_tree::collect_volumes_of_tree_depth(std::list<sphere_t<float>>& out, unsigned depth) const
{
	if (depth == 0) {
		out.push_back(volume);
		return;
	}
	if (left)
		left->collect_volumes_of_tree_depth(out, depth - 1);
	if (right)
		right->collect_volumes_of_tree_depth(out, depth - 1);
}

void bv_tree::debug_dump(unsigned level) const
{
	debug_dump(std::cout, level);
}

void bv_tree::debug_dump(std::ostream& out, unsigned level) const
{
	for (unsigned i = 0; i < level; ++i)
		out << '\t';
	out << "Level " << level << " Sphere " << volume.center << " | " << volume.radius << "\n";
	if (left)
		left->debug_dump(out, level + 1);
	if (right)
		right->debug_dump(out, level + 1);
}
