// Culling by the bounding sphere, and the coarse versions of a model by vertex clustering.
#include "resources/model_lod.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

bool model_lod::culling = true;
bool model_lod::coarse_levels = true;

namespace {

/// The coarse versions, finest first: a cell along the model's longest side stays near 2.5
/// pixels on the screen at the threshold (that side is at most twice the radius long).
struct level_plan
{
	double below_pixels;
	unsigned cells;
};
constexpr level_plan level_plans[] = {{model_lod::coarse_below_pixels, 32}, {20, 16}};

/// Movable sub-objects smaller than this share of the model's box diagonal are left out of
/// the coarse versions: at their distance they are a pixel or less.
constexpr float small_part_share = 0.1f;

} // namespace

// ---- the view test

view_extent sphere_in_view(const matrix4t<double>& mv, const matrix4t<double>& prj, double viewport_height,
			   double radius)
{
	view_extent v;
	// The clip-space test -w <= x, y, z <= w on object coordinates gives the six planes as
	// sums and differences of the rows of projection x model-view, whatever the handedness
	// of the model-view (the mirror pass scales z by -1) and whatever the kind of projection.
	const matrix4t<double> c = prj * mv;
	for (unsigned row = 0; row < 3; ++row)
		for (double sign : {1.0, -1.0}) {
			const double a = c.elem(3, 0) + sign * c.elem(row, 0);
			const double b = c.elem(3, 1) + sign * c.elem(row, 1);
			const double e = c.elem(3, 2) + sign * c.elem(row, 2);
			const double d = c.elem(3, 3) + sign * c.elem(row, 3);
			// The distance of the origin from the plane is d / |(a, b, e)|.
			if (d < -radius * std::sqrt(a * a + b * b + e * e)) {
				v.outside = true;
				return v;
			}
		}
	// The model-view's scale, from the longest of its three axis images.
	double scale2 = 0;
	for (unsigned col = 0; col < 3; ++col)
		scale2 = std::max(scale2, mv.elem(0, col) * mv.elem(0, col) + mv.elem(1, col) * mv.elem(1, col) +
						  mv.elem(2, col) * mv.elem(2, col));
	const double r = radius * std::sqrt(scale2);
	// The projection maps a height h at clip w to h * P11 / w of the half viewport; w is the
	// depth before the eye for a perspective projection and 1 for an orthographic one.
	const double w = c.elem(3, 3);
	const bool perspective = prj.elem(3, 2) != 0;
	if (perspective && w <= r) {
		v.pixels = std::numeric_limits<double>::infinity();
		return v;
	}
	v.pixels = r * std::abs(prj.elem(1, 1)) / w * viewport_height * 0.5;
	return v;
}

view_extent sphere_in_view_gl(double radius)
{
	GLint vp[4];
	glGetIntegerv(GL_VIEWPORT, vp);
	return sphere_in_view(matrix4t<double>::get_glf(GL_MODELVIEW_MATRIX),
			      matrix4t<double>::get_glf(GL_PROJECTION_MATRIX), double(vp[3]), radius);
}

// ---- vertex clustering

namespace {

/// The main direction of a face normal: 0..5 for +x, -x, +y, -y, +z, -z.
unsigned direction_class(const vector3f& n)
{
	const float ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
	if (ax >= ay && ax >= az)
		return n.x >= 0 ? 0 : 1;
	if (ay >= az)
		return n.y >= 0 ? 2 : 3;
	return n.z >= 0 ? 4 : 5;
}

/// The grid from lo: boxes of edge size[k] along axis k, dims[k] of them. The edge is the
/// longest side's share, but at most a `min_across`th of a shorter side: a hull narrower
/// than two cells would fold its sides onto each other.
struct grid
{
	static constexpr unsigned min_across = 5;
	vector3f lo;
	std::array<float, 3> size{};
	std::array<unsigned, 3> dims{1, 1, 1};

	grid(const vector3f& lo_, const vector3f& hi, unsigned cells) : lo(lo_)
	{
		const vector3f ext = hi - lo;
		const float e[3] = {ext.x, ext.y, ext.z};
		const float edge = std::max({ext.x, ext.y, ext.z}) / float(cells);
		for (unsigned k = 0; k < 3; ++k) {
			size[k] = e[k] > 0 ? std::min(edge, e[k] / float(min_across)) : edge;
			dims[k] = std::clamp(unsigned(std::ceil(e[k] / size[k])), 1u, std::max(cells, min_across));
		}
	}
	/// The smallest edge.
	float min_size() const { return std::min({size[0], size[1], size[2]}); }
	/// Whether a triangle reaches over more than two cells along some axis while it is
	/// narrower than half the smallest edge.
	bool is_long_sliver(const vector3f& a, const vector3f& b, const vector3f& c) const
	{
		const float ext[3] = {std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x}),
				      std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y}),
				      std::max({a.z, b.z, c.z}) - std::min({a.z, b.z, c.z})};
		if (ext[0] < 2 * size[0] && ext[1] < 2 * size[1] && ext[2] < 2 * size[2])
			return false;
		const float longest = std::max({(b - a).length(), (c - b).length(), (a - c).length()});
		return (b - a).cross(c - a).length() / longest < 0.5f * min_size();
	}
	uint32_t cell_of(const vector3f& p) const
	{
		const float q[3] = {(p.x - lo.x) / size[0], (p.y - lo.y) / size[1], (p.z - lo.z) / size[2]};
		unsigned c[3];
		// Clamped before the conversion: a float beyond int's range (or not a number) has no
		// int value.
		for (unsigned k = 0; k < 3; ++k) {
			const float f = std::floor(q[k]);
			c[k] = f >= 0.0f ? (f < float(dims[k] - 1) ? unsigned(f) : dims[k] - 1) : 0u;
		}
		return c[0] + dims[0] * (c[1] + dims[1] * c[2]);
	}
};

/// Solves m x = r for the symmetric m given as xx, xy, xz, yy, yz, zz; false when singular.
bool solve_symmetric(const double m[6], const vector3t<double>& r, vector3t<double>& x)
{
	const double c00 = m[3] * m[5] - m[4] * m[4], c01 = m[2] * m[4] - m[1] * m[5], c02 = m[1] * m[4] - m[2] * m[3];
	const double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
	if (!(std::abs(det) > 0))
		return false;
	const double c11 = m[0] * m[5] - m[2] * m[2], c12 = m[1] * m[2] - m[0] * m[4], c22 = m[0] * m[3] - m[1] * m[1];
	x = vector3t<double>((c00 * r.x + c01 * r.y + c02 * r.z) / det, (c01 * r.x + c11 * r.y + c12 * r.z) / det,
			     (c02 * r.x + c12 * r.y + c22 * r.z) / det);
	return true;
}

/// What the vertices and faces touching one cell say about its position.
struct cell_sums
{
	vector3t<double> vertex_sum;
	unsigned vertices = 0;
	double a[6] = {};  ///< the symmetric sum of w n n^T: xx, xy, xz, yy, yz, zz
	vector3t<double> b;  ///< the sum of w n d
	double weight = 0;

	void add_vertex(const vector3f& v)
	{
		vertex_sum += vector3t<double>(v.x, v.y, v.z);
		++vertices;
	}
	/// The plane of a face through p with unit normal n, weighted by the face's area.
	void add_plane(const vector3t<double>& n, const vector3t<double>& p, double w)
	{
		const double d = -n.dot(p);
		a[0] += w * n.x * n.x;
		a[1] += w * n.x * n.y;
		a[2] += w * n.x * n.z;
		a[3] += w * n.y * n.y;
		a[4] += w * n.y * n.z;
		a[5] += w * n.z * n.z;
		b += n * (w * d);
		weight += w;
	}
	/// Minimises the weighted squared distances to the planes plus a share of the squared
	/// distance to the vertices' mean; the mean itself when that point leaves the cell's
	/// neighbourhood.
	vector3f position(const grid& g, uint32_t cell) const
	{
		const vector3t<double> mean = vertex_sum * (1.0 / std::max(vertices, 1u));
		const vector3f fallback(float(mean.x), float(mean.y), float(mean.z));
		if (!(weight > 0))
			return fallback;
		const double l = 0.05 * weight;
		const double m[6] = {a[0] + l, a[1], a[2], a[3] + l, a[4], a[5] + l};
		vector3t<double> x;
		if (!solve_symmetric(m, mean * l - b, x))
			return fallback;
		// Within half a cell of the cell itself.
		const unsigned cx = cell % g.dims[0], cy = (cell / g.dims[0]) % g.dims[1], cz = cell / (g.dims[0] * g.dims[1]);
		const double lo[3] = {g.lo.x + (cx - 0.5) * g.size[0], g.lo.y + (cy - 0.5) * g.size[1],
				      g.lo.z + (cz - 0.5) * g.size[2]};
		const double p[3] = {x.x, x.y, x.z};
		for (unsigned k = 0; k < 3; ++k)
			if (!(p[k] >= lo[k] && p[k] <= lo[k] + 2 * g.size[k]))
				return fallback;
		return vector3f(float(x.x), float(x.y), float(x.z));
	}
};

/// The texture coordinates around one coarse vertex as an affine function of the position,
/// fitted to the corners of the faces it stands for: the paint of a hull side runs by the
/// height above the waterline, and a mean over a tall cell would smear the waterline's
/// colours over the whole side.
struct uv_fit
{
	unsigned n = 0;
	vector3t<double> sum_p;
	double sum_uv[2] = {};
	double spp[6] = {};	// the symmetric sum of p p^T: xx, xy, xz, yy, yz, zz
	vector3t<double> spuv[2];	// the sums of p u and p v
	vector2f lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};

	void add(const vector3f& pf, const vector2f& uv)
	{
		const vector3t<double> p(pf.x, pf.y, pf.z);
		++n;
		sum_p += p;
		const double t[2] = {uv.x, uv.y};
		const double pp[6] = {p.x * p.x, p.x * p.y, p.x * p.z, p.y * p.y, p.y * p.z, p.z * p.z};
		for (unsigned k = 0; k < 6; ++k)
			spp[k] += pp[k];
		for (unsigned j = 0; j < 2; ++j) {
			sum_uv[j] += t[j];
			spuv[j] += p * t[j];
		}
		lo = vector2f(std::min(lo.x, uv.x), std::min(lo.y, uv.y));
		hi = vector2f(std::max(hi.x, uv.x), std::max(hi.y, uv.y));
	}
	/// The fitted coordinates at p, kept within the range seen.
	vector2f at(const vector3f& pf) const
	{
		if (n == 0)
			return vector2f();
		const vector3t<double> mean = sum_p * (1.0 / n);
		const double c[6] = {spp[0] - n * mean.x * mean.x, spp[1] - n * mean.x * mean.y, spp[2] - n * mean.x * mean.z,
				     spp[3] - n * mean.y * mean.y, spp[4] - n * mean.y * mean.z, spp[5] - n * mean.z * mean.z};
		// A little ridge keeps the directions the points do not span (a flat side) at no slope.
		const double ridge = 1e-3 * (c[0] + c[3] + c[5]) + 1e-9;
		const double m[6] = {c[0] + ridge, c[1], c[2], c[3] + ridge, c[4], c[5] + ridge};
		const vector3t<double> d = vector3t<double>(pf.x, pf.y, pf.z) - mean;
		double uv[2];
		for (unsigned j = 0; j < 2; ++j) {
			const double mean_t = sum_uv[j] / n;
			vector3t<double> slope;
			uv[j] = mean_t;
			if (solve_symmetric(m, spuv[j] - mean * (n * mean_t), slope))
				uv[j] += slope.dot(d);
		}
		return vector2f(std::clamp(float(uv[0]), lo.x, hi.x), std::clamp(float(uv[1]), lo.y, hi.y));
	}
};

/// A coarse mesh being built for one material.
struct builder
{
	std::unique_ptr<model::mesh> mesh;
	std::unordered_map<uint64_t, unsigned> vertex_of;	// (cell, direction class) -> vertex
	std::map<std::pair<std::size_t, unsigned>, unsigned> kept_vertex_of;	// (part, index) -> vertex
	std::unordered_map<uint64_t, uv_fit> fits;	// (cell, direction class) -> texture fit
	/// Per vertex: the key of its fit, or no_fit for a kept vertex with its own coordinates.
	std::vector<uint64_t> fit_of;
	std::vector<vector2f> own_uv;
	static constexpr uint64_t no_fit = ~uint64_t(0);
	std::set<std::array<uint32_t, 3>> faces;	// cell triples, rotated to start at the least
	bool any_texcoords = false;

	static uint64_t key(uint32_t cell, unsigned dir) { return uint64_t(cell) * 6 + dir; }

	/// The vertex of a cell for faces of one main direction.
	unsigned vertex(uint32_t cell, unsigned dir, const vector3f& pos)
	{
		return add(vertex_of.try_emplace(key(cell, dir), next()), pos, key(cell, dir), vector2f());
	}
	/// A vertex of the model kept where it is.
	unsigned kept_vertex(std::size_t part, unsigned index, const vector3f& pos, const vector2f& uv)
	{
		return add(kept_vertex_of.try_emplace({part, index}, next()), pos, no_fit, uv);
	}

private:
	unsigned next() const { return unsigned(mesh->vertices.size()); }
	template <class R> unsigned add(const R& r, const vector3f& pos, uint64_t fit, const vector2f& uv)
	{
		if (r.second) {
			mesh->vertices.push_back(pos);
			fit_of.push_back(fit);
			own_uv.push_back(uv);
		}
		return r.first->second;
	}
};

} // namespace

std::vector<std::unique_ptr<model::mesh>> cluster_meshes(const std::vector<lod_part>& parts, const vector3f& lo,
							 const vector3f& hi, unsigned cells)
{
	std::vector<std::unique_ptr<model::mesh>> result;
	const vector3f ext = hi - lo;
	if (cells == 0 || !(std::max({ext.x, ext.y, ext.z}) > 0) || !std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z))
		return result;
	const grid g(lo, hi, cells);

	// Every cell gets one position for all materials, so that neighbouring parts of
	// different materials stay joined: the point nearest to the planes of the faces that
	// touch the cell (weighted by their areas), which keeps the surface and its edges where
	// the mean of the vertices would shrink the shape, drawn toward that mean along what
	// the planes leave open (a flat or only bent surface).
	std::vector<std::vector<vector3f>> placed(parts.size());
	for (std::size_t p = 0; p < parts.size(); ++p) {
		placed[p].reserve(parts[p].mesh->vertices.size());
		for (const vector3f& v : parts[p].mesh->vertices)
			placed[p].push_back(parts[p].transformation * v);
	}
	// A vertex that is not a finite point (a damaged model file) has no cell: it and its
	// faces are left out.
	auto usable = [](const std::vector<vector3f>& pv, const unsigned idx[3]) {
		for (unsigned k = 0; k < 3; ++k)
			if (idx[k] >= pv.size() || !std::isfinite(pv[idx[k]].x + pv[idx[k]].y + pv[idx[k]].z))
				return false;
		return true;
	};
	std::unordered_map<uint32_t, cell_sums> sums;
	for (std::size_t p = 0; p < parts.size(); ++p) {
		for (const vector3f& v : placed[p])
			if (std::isfinite(v.x + v.y + v.z))
				sums[g.cell_of(v)].add_vertex(v);
		const model::mesh& m = *parts[p].mesh;
		for (unsigned t = 0, n = m.get_nr_of_triangles(); t < n; ++t) {
			unsigned idx[3];
			m.triangle(t, idx);
			if (!usable(placed[p], idx))
				continue;
			const vector3f &a = placed[p][idx[0]], &b = placed[p][idx[1]], &c = placed[p][idx[2]];
			const vector3f f = (b - a).cross(c - a);
			const vector3t<double> face(f.x, f.y, f.z);
			const double len = face.length();
			if (!(len > 0))
				continue;
			const uint32_t corner_cells[3] = {g.cell_of(a), g.cell_of(b), g.cell_of(c)};
			for (unsigned k = 0; k < 3; ++k)
				if (k == 0 || (corner_cells[k] != corner_cells[0] && (k == 1 || corner_cells[k] != corner_cells[1])))
					sums[corner_cells[k]].add_plane(face * (1 / len), vector3t<double>(a.x, a.y, a.z), 0.5 * len);
		}
	}
	std::unordered_map<uint32_t, vector3f> cell_position;
	for (const auto& [cell, sum] : sums)
		cell_position[cell] = sum.position(g, cell);
	auto position = [&](uint32_t cell) { return cell_position.at(cell); };
	// Below this doubled area a coarse triangle is a sliver that covers nothing.
	const float min_area2 = g.min_size() * g.min_size() * 1e-3f;

	std::vector<builder> builders;
	std::map<const model::material*, std::size_t> builder_of;
	for (std::size_t p = 0; p < parts.size(); ++p) {
		const model::mesh& m = *parts[p].mesh;
		if (m.get_nr_of_triangles() == 0 || m.vertices.empty())
			continue;
		const auto [bit, fresh] = builder_of.try_emplace(m.mymaterial, builders.size());
		if (fresh) {
			builders.emplace_back();
			builders.back().mesh = std::make_unique<model::mesh>(m.name + " (coarse)");
			builders.back().mesh->mymaterial = m.mymaterial;
		}
		builder& b = builders[bit->second];
		const bool has_uv = m.texcoords.size() == m.vertices.size();
		b.any_texcoords = b.any_texcoords || has_uv;
		const std::vector<vector3f>& pv = placed[p];
		for (unsigned t = 0, n = m.get_nr_of_triangles(); t < n; ++t) {
			unsigned idx[3];
			m.triangle(t, idx);
			if (!usable(pv, idx))
				continue;
			const uint32_t c[3] = {g.cell_of(pv[idx[0]]), g.cell_of(pv[idx[1]]), g.cell_of(pv[idx[2]])};
			const vector3f face = (pv[idx[1]] - pv[idx[0]]).cross(pv[idx[2]] - pv[idx[0]]);
			if (!(face.square_length() > 0))
				continue;
			const unsigned dir = direction_class(face);
			auto uv = [&](unsigned k) { return has_uv ? m.texcoords[idx[k]] : vector2f(); };
			if (has_uv)
				for (unsigned k = 0; k < 3; ++k)
					b.fits[builder::key(c[k], dir)].add(pv[idx[k]], uv(k));
			if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) {
				// Collapsed; but a long thin face (a mast, a funnel's edge, a stay) is what
				// the eye finds first in a far ship's outline, so it stays as it is.
				if (!g.is_long_sliver(pv[idx[0]], pv[idx[1]], pv[idx[2]]))
					continue;
				for (unsigned k = 0; k < 3; ++k)
					b.mesh->indices.push_back(b.kept_vertex(p, idx[k], pv[idx[k]], uv(k)));
				continue;
			}
			const vector3f q0 = position(c[0]), q1 = position(c[1]), q2 = position(c[2]);
			if (!((q1 - q0).cross(q2 - q0).length() > min_area2))
				continue;
			// One face per material and winding: both sides of a thin plate may stay.
			const unsigned first = unsigned(std::min_element(c, c + 3) - c);
			if (!b.faces.insert({c[first], c[(first + 1) % 3], c[(first + 2) % 3]}).second)
				continue;
			for (unsigned k = 0; k < 3; ++k)
				b.mesh->indices.push_back(b.vertex(c[k], dir, position(c[k])));
		}
	}

	for (builder& b : builders) {
		if (b.mesh->indices.empty())
			continue;
		model::mesh& m = *b.mesh;
		const bool needs_uv = m.mymaterial && (m.mymaterial->needs_texcoords() || m.mymaterial->normalmap);
		if (b.any_texcoords || needs_uv)
			for (std::size_t v = 0; v < m.vertices.size(); ++v) {
				const auto fit = b.fit_of[v] == builder::no_fit ? b.fits.end() : b.fits.find(b.fit_of[v]);
				m.texcoords.push_back(fit == b.fits.end() ? b.own_uv[v] : fit->second.at(m.vertices[v]));
			}
		m.compute_vertex_bounds();
		m.compute_normals();
		result.push_back(std::move(b.mesh));
	}
	return result;
}

// ---- the coarse versions of a model

namespace {

bool is_movable(const model::object& o)
{
	return o.rotat_angle_min != o.rotat_angle_max || o.trans_val_min != o.trans_val_max;
}

float diagonal(const vector3f& lo, const vector3f& hi)
{
	return hi.x >= lo.x ? (hi - lo).length() : 0.0f;
}

} // namespace

model_lod::model_lod(const model& mdl)
{
	std::vector<lod_part> parts;
	const float model_diagonal = diagonal(mdl.min, mdl.max);
	// Rigid objects go into the parts, placed in model coordinates; movable ones stop the
	// descent: left out when small, kept whole (with their children) when not.
	auto walk = [&](auto& self, const model::object& o, const matrix4t<float>& parent) -> void {
		if (is_movable(o)) {
			constexpr float huge = std::numeric_limits<float>::max();
			vector3f lo(huge, huge, huge), hi(-huge, -huge, -huge);
			o.compute_bounds(lo, hi, parent);
			if (diagonal(lo, hi) >= small_part_share * model_diagonal)
				kept_parts.push_back({&o, parent});
			return;
		}
		const matrix4t<float> placement = parent * o.get_transformation();
		if (o.mymesh)
			parts.push_back({o.mymesh, placement});
		for (const model::object& child : o.children)
			self(self, child, placement);
	};
	if (mdl.scene.children.empty()) {
		for (const auto& m : mdl.meshes)
			parts.push_back({m.get(), matrix4t<float>()});
	} else {
		for (const model::object& child : mdl.scene.children)
			walk(walk, child, matrix4t<float>());
	}

	auto triangles_of = [](auto& self, const model::object& o) -> unsigned {
		unsigned n = o.mymesh ? o.mymesh->get_nr_of_triangles() : 0;
		for (const model::object& child : o.children)
			n += self(self, child);
		return n;
	};
	if (mdl.scene.children.empty()) {
		for (const auto& m : mdl.meshes)
			full_triangles += m->get_nr_of_triangles();
	} else {
		full_triangles = triangles_of(triangles_of, mdl.scene);
	}
	unsigned kept_triangles = 0;
	for (const kept_part& k : kept_parts)
		kept_triangles += triangles_of(triangles_of, *k.obj);

	// A version that keeps nothing (a model too small for the grid) or saves nothing over
	// the one before is not made: the finer one goes on being drawn instead.
	unsigned finer = full_triangles;
	for (const level_plan& plan : level_plans) {
		level l;
		l.below_pixels = plan.below_pixels;
		l.cells = plan.cells;
		l.meshes = cluster_meshes(parts, mdl.min, mdl.max, plan.cells);
		l.triangles = kept_triangles;
		for (const auto& m : l.meshes)
			l.triangles += m->get_nr_of_triangles();
		if (l.meshes.empty() || l.triangles >= finer)
			continue;
		finer = l.triangles;
		levels.push_back(std::move(l));
	}
}

void model_lod::compile()
{
	if (compiled)
		return;
	for (level& l : levels)
		for (auto& m : l.meshes)
			m->compile();
	compiled = true;
}

const model_lod::level* model_lod::choose(double pixels) const
{
	const level* chosen = nullptr;
	for (const level& l : levels)
		if (pixels < l.below_pixels && (!chosen || l.below_pixels < chosen->below_pixels))
			chosen = &l;
	return chosen;
}

// Leaves the modelview matrix as it found it; GL state otherwise as mesh drawing leaves it.
void model_lod::display(const level& l, const texture* caustic_map) const
{
	for (const auto& m : l.meshes)
		m->display(caustic_map);
	for (const kept_part& k : kept_parts) {
		glPushMatrix();
		k.parent.multiply_gl();
		k.obj->display(caustic_map);
		glPopMatrix();
	}
}

void model_lod::display_mirror_clip(const level& l) const
{
	for (const auto& m : l.meshes)
		m->display_mirror_clip();
	for (const kept_part& k : kept_parts) {
		glPushMatrix();
		k.parent.multiply_gl();
		k.obj->display_mirror_clip();
		glPopMatrix();
	}
}
