// Geometry and physics queries: cross sections and voxels of the model, and of a mesh its
// bounding-volume tree, volume, centre of gravity, inertia tensor, point containment,
// intersection, splitting by a plane and triangle adjacency.
//
// The solid-geometry operations sum signed tetrahedra between each triangle and a fixed
// point, so they are right for closed meshes with outward (counter-clockwise) faces wherever
// the origin lies.
#include "resources/model.h"

#include "foundation/error.h"
#include "math/bv_tree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <list>
#include <stdexcept>

namespace {

vector3 to_double(const vector3f& v)
{
	return vector3(v.x, v.y, v.z);
}

/// The centre of a voxel in model coordinates: its cell-unit position scaled by the cell
/// size, placed by the base mesh's transformation.
vector3f voxel_center(const model::voxel& v, const vector3f& size, const matrix4t<float>& base)
{
	const vector3f& r = v.relative_position;
	return base * vector3f(r.x * size.x, r.y * size.y, r.z * size.z);
}

}

// ---- physical data of the model

float model::get_cross_section(float angle) const
{
	const std::size_t n = cross_sections.size();
	if (n == 0)
		return 0.0f;
	// A non-finite angle has no direction; it reads the first entry rather than an index
	// computed from NaN.
	double a = std::isfinite(angle) ? std::fmod(double(angle), 360.0) : 0.0;
	if (a < 0)
		a += 360.0;
	if (a >= 360.0)
		a -= 360.0;
	const double t = double(n) * a / 360.0;
	const std::size_t i = std::size_t(t);
	const double f = t - double(i);
	return float((1.0 - f) * cross_sections[i % n] + f * cross_sections[(i + 1) % n]);
}

std::pair<float, float> model::get_cross_section_bounds() const
{
	constexpr std::uint64_t not_yet = ~std::uint64_t(0);
	std::uint64_t bits = cross_section_bounds.load(std::memory_order_relaxed);
	if (bits == not_yet) {
		// Threads that get here together store the same word.
		float least = 0.0f, greatest = 0.0f;
		if (!cross_sections.empty())
			least = greatest = cross_sections.front();
		for (const float c : cross_sections) {
			if (!std::isfinite(c)) {
				least = greatest = std::numeric_limits<float>::quiet_NaN();
				break;
			}
			least = std::min(least, c);
			greatest = std::max(greatest, c);
		}
		bits = std::uint64_t(std::bit_cast<std::uint32_t>(least)) |
		       std::uint64_t(std::bit_cast<std::uint32_t>(greatest)) << 32;
		cross_section_bounds.store(bits, std::memory_order_relaxed);
	}
	return {std::bit_cast<float>(std::uint32_t(bits)), std::bit_cast<float>(std::uint32_t(bits >> 32))};
}

std::vector<unsigned> model::get_voxels_within_sphere(const vector3f& pos, double radius) const
{
	std::vector<unsigned> result;
	result.reserve(8);
	if (voxels.empty())
		return result;
	const matrix4t<float> base = get_base_mesh_transformation();
	const double r2 = radius * radius;
	for (unsigned i = 0; i < voxels.size(); ++i) {
		const vector3f d = voxel_center(voxels[i], voxel_size, base) - pos;
		if (to_double(d).square_length() <= r2)
			result.push_back(i);
	}
	return result;
}

vector3i model::get_voxel_cell(const vector3f& p) const
{
	const vector3f gmin = get_base_mesh().min;
	auto index = [](float coord, float cellsize, int resolution) {
		return std::clamp(int(coord / cellsize), 0, resolution - 1);
	};
	return vector3i(index(p.x - gmin.x, voxel_size.x, voxel_resolution.x),
			index(p.y - gmin.y, voxel_size.y, voxel_resolution.y),
			index(p.z - gmin.z, voxel_size.z, voxel_resolution.z));
}

unsigned model::get_voxel_closest_to(const vector3f& pos) const
{
	const matrix4t<float> base = get_base_mesh_transformation();
	double best = 1e30;
	unsigned best_index = 0;
	bool found = false;
	for (unsigned i = 0; i < voxels.size(); ++i) {
		const double d2 = to_double(voxel_center(voxels[i], voxel_size, base) - pos).square_length();
		if (d2 < best) {
			best = d2;
			best_index = i;
			found = true;
		}
	}
	if (!found)
		throw error("no voxel data available");
	return best_index;
}

// ---- bounding-volume tree

void model::mesh::compute_bv_tree()
{
	std::list<bv_tree::leaf_data> leaves;
	auto it = get_tri_iterator();
	do {
		leaves.push_back(bv_tree::leaf_data{{it->i0, it->i1, it->i2}});
	} while (it->next());
	bounding_volume_tree = bv_tree::create(vertices, leaves);
}

const bv_tree& model::mesh::get_bv_tree() const
{
	if (!bounding_volume_tree)
		throw std::runtime_error("bv_tree not existing");
	return *bounding_volume_tree;
}

// ---- volume, centre of gravity, inertia

double model::mesh::compute_volume() const
{
	double vol = 0;
	auto it = get_tri_iterator();
	do {
		const vector3 a = to_double(vertices[it->i0]), b = to_double(vertices[it->i1]),
			      c = to_double(vertices[it->i2]);
		vol += a.dot(b.cross(c));
	} while (it->next());
	return vol / 6.0;
}

vector3t<double> model::mesh::compute_center_of_gravity() const
{
	// Centroids of the tetrahedra (triangle and origin), weighted by their signed volumes.
	vector3 sum;
	double vol = 0;
	auto it = get_tri_iterator();
	do {
		const vector3 a = to_double(vertices[it->i0]), b = to_double(vertices[it->i1]),
			      c = to_double(vertices[it->i2]);
		const double v = a.dot(b.cross(c)) / 6.0;
		sum += (a + b + c) * (v / 4.0);
		vol += v;
	} while (it->next());
	return sum / vol;
}

matrix3 model::mesh::compute_inertia_tensor(const matrix4t<float>& transformation) const
{
	// Sum of the tetrahedra between each triangle and the centre of gravity; near that centre
	// the tetrahedra stay small, which keeps the sums accurate.
	const vector3 g = to_double(transformation * vector3f(compute_center_of_gravity()));
	std::array<double, 9> c_sum{};  // second moments, row-major
	double vol = 0;
	auto it = get_tri_iterator();
	do {
		const vector3 a = to_double(transformation * vertices[it->i0]);
		const vector3 b = to_double(transformation * vertices[it->i1]);
		const vector3 c = to_double(transformation * vertices[it->i2]);
		const double v = (a - g).dot((b - g).cross(c - g)) / 6.0;
		const vector3 s = a + b + c + g;
		const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z}, pc[3] = {c.x, c.y, c.z},
			     pg[3] = {g.x, g.y, g.z}, ps[3] = {s.x, s.y, s.z};
		// Second moment of a tetrahedron of unit density with corners a, b, c, g.
		for (unsigned i = 0; i < 3; ++i)
			for (unsigned j = 0; j < 3; ++j)
				c_sum[3 * i + j] += v / 20.0 *
					(pa[i] * pa[j] + pb[i] * pb[j] + pc[i] * pc[j] + pg[i] * pg[j] + ps[i] * ps[j]);
		vol += v;
	} while (it->next());
	const auto& C = c_sum;
	const matrix3 tensor(C[4] + C[8], -C[1], -C[2],
			     -C[3], C[0] + C[8], -C[5],
			     -C[6], -C[7], C[0] + C[4]);
	return tensor / vol;
}

// ---- containment and intersection

bool model::mesh::is_inside(const vector3f& p) const
{
	// Count the tetrahedra (triangle and origin) that hold p: faces turned away from the
	// origin count +1, faces turned towards it -1. Inside a closed outward mesh the sum is 1.
	int count = 0;
	auto it = get_tri_iterator();
	do {
		const vector3f& a = vertices[it->i0];
		const vector3f e1 = vertices[it->i1] - a, e2 = vertices[it->i2] - a, e3 = -a;
		float s, t, u;
		if (!(p - a).solve(e1, e2, e3, s, t, u))
			continue;  // the face's plane holds the origin: no tetrahedron
		if (s >= 0 && t >= 0 && u >= 0 && s + t + u <= 1)
			count += e1.cross(e2).dot(e3) >= 0 ? -1 : 1;
	} while (it->next());
	return count > 0;
}

bool model::mesh::is_degenerated(const vector3f& a, const vector3f& b, const vector3f& c, float eps)
{
	const float e2 = eps * eps;
	return a.square_distance(b) < e2 || b.square_distance(c) < e2 || c.square_distance(a) < e2;
}

bool model::mesh::intersects(const mesh& other, const matrix4t<float>& transformation) const
{
	constexpr float degenerate_eps = 0.001f;
	constexpr float intersection_eps = 0.00001f;
	std::vector<std::array<vector3f, 3>> others;
	auto oit = other.get_tri_iterator();
	do {
		const vector3f& a = other.vertices[oit->i0];
		const vector3f& b = other.vertices[oit->i1];
		const vector3f& c = other.vertices[oit->i2];
		if (!is_degenerated(a, b, c, degenerate_eps))
			others.push_back({a, b, c});
	} while (oit->next());
	auto it = get_tri_iterator();
	do {
		const vector3f& a = vertices[it->i0];
		const vector3f& b = vertices[it->i1];
		const vector3f& c = vertices[it->i2];
		if (is_degenerated(a, b, c, degenerate_eps))
			continue;
		const vector3f ta = transformation * a, tb = transformation * b, tc = transformation * c;
		for (const auto& o : others)
			if (triangle_intersection_t<float>::compute(ta, tb, tc, o[0], o[1], o[2], intersection_eps))
				return true;
	} while (it->next());
	return false;
}

// ---- splitting

std::pair<std::unique_ptr<model::mesh>, std::unique_ptr<model::mesh>>
model::mesh::split(const vector3f& normal, float dist) const
{
	if (indices_type != triangles)
		throw std::runtime_error("split: can't handle primitives other than triangles!");
	std::unique_ptr<mesh> part[2] = {std::make_unique<mesh>(name + "_part0"),
					 std::make_unique<mesh>(name + "_part1")};
	part[0]->mymaterial = part[1]->mymaterial = mymaterial;
	const bool has_tex = !texcoords.empty(), has_nrm = !normals.empty(), has_tan = !tangentsx.empty(),
		   has_rh = !righthanded.empty();

	// Vertex i, or the crossing at t between corner j (t = 0) and corner k (t = 1).
	auto append = [&](mesh& m, unsigned j, unsigned k, float t) {
		const float s = 1.0f - t;
		m.vertices.push_back(vertices[k] * t + vertices[j] * s);
		if (has_tex)
			m.texcoords.push_back(texcoords[k] * t + texcoords[j] * s);
		// Interpolated unit vectors are renormalised; opposite ones that cancel keep corner j's.
		if (has_nrm)
			m.normals.push_back(t == 0 ? normals[j] : normalized_or(normals[k] * t + normals[j] * s, normals[j]));
		if (has_tan)
			m.tangentsx.push_back(t == 0 ? tangentsx[j] : normalized_or(tangentsx[k] * t + tangentsx[j] * s, tangentsx[j]));
		if (has_rh)
			m.righthanded.push_back(righthanded[j]);
	};

	std::vector<float> d(vertices.size());
	std::vector<unsigned> newidx(vertices.size());
	for (unsigned i = 0; i < vertices.size(); ++i) {
		d[i] = normal.dot(vertices[i]) + dist;
		mesh& m = *part[d[i] >= 0 ? 0 : 1];
		newidx[i] = unsigned(m.vertices.size());
		append(m, i, i, 0.0f);
	}

	for (std::size_t tri = 0; tri + 2 < indices.size(); tri += 3) {
		const unsigned i[3] = {indices[tri], indices[tri + 1], indices[tri + 2]};
		const float di[3] = {d.at(i[0]), d.at(i[1]), d.at(i[2])};
		if (di[0] >= 0 && di[1] >= 0 && di[2] >= 0) {
			for (unsigned k : i)
				part[0]->indices.push_back(newidx[k]);
			continue;
		}
		if (di[0] < 0 && di[1] < 0 && di[2] < 0) {
			for (unsigned k : i)
				part[1]->indices.push_back(newidx[k]);
			continue;
		}
		const unsigned before[2] = {unsigned(part[0]->vertices.size()), unsigned(part[1]->vertices.size())};
		unsigned crossings = 0;
		std::vector<unsigned> poly[2];
		for (unsigned j = 0; j < 3; ++j) {
			const unsigned jn = (j + 1) % 3;
			poly[di[j] >= 0 ? 0 : 1].push_back(newidx[i[j]]);
			if (di[j] * di[jn] < 0) {
				const float t = std::fabs(di[j]) / (std::fabs(di[j]) + std::fabs(di[jn]));
				for (unsigned p = 0; p < 2; ++p) {
					append(*part[p], i[j], i[jn], t);
					poly[p].push_back(before[p] + crossings);
				}
				++crossings;
			}
		}
		if (crossings != 2)
			throw error("splitptr != 2 ?!");
		const std::size_t n0 = poly[0].size(), n1 = poly[1].size();
		if (n0 + n1 != 7 || (n0 != 3 && n1 != 3) || n0 < 3 || n1 < 3)
			throw error("newindi ptr corrupt!");
		for (unsigned p = 0; p < 2; ++p) {
			const auto& q = poly[p];
			part[p]->indices.insert(part[p]->indices.end(), {q[0], q[1], q[2]});
			if (q.size() == 4)
				part[p]->indices.insert(part[p]->indices.end(), {q[0], q[2], q[3]});
		}
	}
	return {std::move(part[0]), std::move(part[1])};
}

// ---- adjacency

void model::mesh::compute_adjacency()
{
	constexpr unsigned none = 0xFFFFFFFFu;
	const unsigned n = get_nr_of_triangles();
	triangle_adjacency.assign(std::size_t(3) * n, none);
	vertex_triangle.assign(vertices.size(), none);
	// The edges met so far, kept at their lower vertex: (higher vertex, triangle, edge number).
	struct edge
	{
		unsigned higher, tri, nr;
	};
	std::vector<std::vector<edge>> edges(vertices.size());
	for (unsigned t = 0; t < n; ++t) {
		unsigned idx[3];
		triangle(t, idx);
		if (idx[0] == idx[1] || idx[1] == idx[2] || idx[2] == idx[0])
			continue;
		for (unsigned e = 0; e < 3; ++e) {
			const unsigned a = idx[e], b = idx[(e + 1) % 3];
			const unsigned lo = std::min(a, b), hi = std::max(a, b);
			auto& list = edges.at(lo);
			vertex_triangle[lo] = t;
			const edge* found = nullptr;
			for (const edge& ed : list)
				if (ed.higher == hi) {
					found = &ed;
					break;
				}
			if (!found) {
				list.push_back(edge{hi, t, e});
				continue;
			}
			unsigned& mine = triangle_adjacency[3 * t + e];
			unsigned& theirs = triangle_adjacency[3 * found->tri + found->nr];
			// An edge of three or more triangles: the surface is not a manifold.
			if (mine != none || theirs != none)
				throw std::runtime_error("inconsistent mesh");
			mine = found->tri;
			theirs = t;
		}
	}
}

bool model::mesh::has_adjacency_info() const
{
	return triangle_adjacency.size() == std::size_t(3) * get_nr_of_triangles();
}

bool model::mesh::check_adjacency() const
{
	return false;
}
