/*
 * Shapes gather loose triangles, each tagged with a group index into mappings. group() appends a
 * mapping and returns its index, so a group is made before the faces that use it, and append
 * offsets the indices it copies. to_mesh welds vertices that share group and exact position, sums
 * unnormalised face normals into them and gives texture coordinates by the group's mapping. The
 * free functions build placing matrices and closed solids (propeller, rudder, solids of
 * revolution, superellipse prisms and walls) from these primitives.
 */
#include "shape.h"

#include "atlas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

unsigned shape::group(uv_mapping mapping)
{
	// Every call makes a new group, even for a mapping already used, so separate calls never share
	// vertices.
	mappings.push_back(mapping);
	return unsigned(mappings.size() - 1);
}

void shape::triangle(const vector3f& a, const vector3f& b, const vector3f& c, unsigned grp)
{
	// grp is not checked here; to_mesh indexes mappings with it.
	faces.push_back({{a, b, c}, grp});
}

void shape::quad(const vector3f& a, const vector3f& b, const vector3f& c, const vector3f& d, unsigned grp)
{
	// Split along the a–c diagonal; both halves keep the winding of a, b, c, d.
	triangle(a, b, c, grp);
	triangle(a, c, d, grp);
}

void shape::box(const vector3f& lo, const vector3f& hi, uv_mapping sides, uv_mapping top)
{
	box(matrix4t<float>::identity(), lo, hi, sides, top);
}

void shape::box(const matrix4t<float>& m, const vector3f& a, const vector3f& b, uv_mapping sides, uv_mapping top)
{
	// Corners in any order: a box turned inside out would count as negative volume.
	const vector3f lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
	const vector3f hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
	// Corner i takes hi on x, y, z for bits 1, 2, 4; p(5) is (hi.x, lo.y, hi.z).
	auto p = [&](int i) {
		return m * vector3f(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
	};
	// Each face gets its own group, so no corner is shared and every edge stays sharp.
	quad(p(4), p(5), p(7), p(6), group(top));    // top, +z
	quad(p(0), p(2), p(3), p(1), group(sides));  // bottom, -z
	quad(p(1), p(3), p(7), p(5), group(sides));  // +x
	quad(p(0), p(4), p(6), p(2), group(sides));  // -x
	quad(p(2), p(6), p(7), p(3), group(sides));  // +y
	quad(p(0), p(1), p(5), p(4), group(sides));  // -y
}

void shape::cylinder(const vector3f& a, const vector3f& b, float rx0, float ry0, float rx1, float ry1, unsigned n,
		     uv_mapping sides, uv_mapping caps)
{
	const vector3f axis = (b - a).normal();
	// Side axes: u across the ship where possible, w completing a right-handed frame.
	vector3f u = std::fabs(axis.x) < 0.9f ? vector3f(1, 0, 0) : vector3f(0, 1, 0);
	// Gram–Schmidt on x, or on y when the axis is within about 26 degrees of x: its part along the
	// axis removed, then normalised.
	u = (u - axis * axis.dot(u)).normal();
	const vector3f w = axis.cross(u);
	std::vector<vector3f> ring0, ring1;
	for (unsigned k = 0; k < n; ++k) {
		// k = 0 lies along u; both rings step through the same angles, so ring0[k] and ring1[k]
		// pair up.
		const float ang = float(2 * M_PI * k / n);
		const float c = std::cos(ang), s = std::sin(ang);
		ring0.push_back(a + u * (c * rx0) + w * (s * ry0));
		ring1.push_back(b + u * (c * rx1) + w * (s * ry1));
	}
	// One group for all sides, so they share vertices and shade smooth round the ring.
	const unsigned side = group(sides);
	for (unsigned k = 0; k < n; ++k) {
		const unsigned k1 = (k + 1) % n;
		quad(ring0[k], ring0[k1], ring1[k1], ring1[k], side);
	}
	// A ring of zero radius is a single point, already closed, so it gets no cap.
	if (rx1 > 0 && ry1 > 0) {
		const unsigned top = group(caps);
		for (unsigned k = 0; k < n; ++k)
			triangle(b, ring1[k], ring1[(k + 1) % n], top);
	}
	if (rx0 > 0 && ry0 > 0) {
		const unsigned bottom = group(caps);
		for (unsigned k = 0; k < n; ++k)
			triangle(a, ring0[(k + 1) % n], ring0[k], bottom);
	}
}

void shape::grid(const std::vector<std::vector<vector3f>>& rows, unsigned grp, bool flip)
{
	// rows[i + 1][j + 1] is read for every j of row i, so rows must be of equal length; with fewer
	// than two rows or points nothing is added.
	for (std::size_t i = 0; i + 1 < rows.size(); ++i)
		for (std::size_t j = 0; j + 1 < rows[i].size(); ++j) {
			// Cell corners: a at (i, j), b one row on, c diagonal, d one point on.
			const vector3f &a = rows[i][j], &b = rows[i + 1][j], &c = rows[i + 1][j + 1], &d = rows[i][j + 1];
			if (flip)
				quad(a, d, c, b, grp);
			else
				quad(a, b, c, d, grp);
		}
}

void shape::append(const shape& other, const matrix4t<float>& m)
{
	// Groups of other are renumbered after this shape's; with 3 groups here, other's group 1
	// becomes group 4.
	const unsigned base = unsigned(mappings.size());
	mappings.insert(mappings.end(), other.mappings.begin(), other.mappings.end());
	for (const face& f : other.faces)
		faces.push_back({{m * f.p[0], m * f.p[1], m * f.p[2]}, f.grp + base});
}

std::unique_ptr<model::mesh> shape::to_mesh(const std::string& name, const uv_frame& frame) const
{
	auto result = std::make_unique<model::mesh>(name);
	model::mesh& m = *result;
	using key = std::tuple<unsigned, float, float, float>;
	// Vertices merge only within a group and only at bit-identical coordinates.
	std::map<key, unsigned> index_of;
	std::vector<vector3f> normal_sums;
	for (const face& f : faces) {
		// Not normalised: its length is twice the triangle's area, so the sums below weight each
		// face by area.
		const vector3f n = (f.p[1] - f.p[0]).cross(f.p[2] - f.p[0]);
		// Squared length under 1e-10 means area under 5e-6 m^2; such triangles, as at the point of
		// a cone, are dropped with all three corners.
		if (n.square_length() < 1e-10f)
			continue;
		for (const vector3f& p : f.p) {
			// +0.0f folds -0 into 0, so both halves of the hull meet at the centre line.
			const key k{f.grp, p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
			// A new key takes the next vertex index; a known one reuses its vertex.
			auto [it, fresh] = index_of.try_emplace(k, unsigned(m.vertices.size()));
			if (fresh) {
				m.vertices.push_back(p);
				normal_sums.emplace_back(0, 0, 0);
				vector2f uv(0, 0);
				// With the default frame len is 100, so u = (y + 50) / 100, clamped to 0..1.
				const float len = frame.y_max - frame.y_min;
				const float u = std::clamp((p.y - frame.y_min) / len, 0.0f, 1.0f);
				switch (mappings[f.grp]) {
				case uv_mapping::side:
					uv = vector2f(u, float(atlas::side_v(p.z)));
					break;
				case uv_mapping::top: {
					// across is 0 at x = -half_beam, 0.5 on the centre line and 1 at +half_beam.
					const float across = std::clamp(0.5f + p.x / (2 * frame.half_beam), 0.0f, 1.0f);
					uv = vector2f(u, float(atlas::top_v0 + (atlas::top_v1 - atlas::top_v0) * across));
					break;
				}
				case uv_mapping::none:
					break;
				}
				// vertices, texcoords and normal_sums grow together, so one index serves all
				// three.
				m.texcoords.push_back(uv);
			}
			m.indices.push_back(it->second);
			normal_sums[it->second] += n;
		}
	}
	for (const vector3f& s : normal_sums)
		m.normals.push_back(model::mesh::normalized_or(s, vector3f(0, 0, 1)));
	return result;
}

matrix4t<float> placed(const vector3f& t, float deg_about_z)
{
	const float a = float(deg_about_z * M_PI / 180), c = std::cos(a), s = std::sin(a);
	matrix4t<float> m = matrix4t<float>::translation(t);
	matrix4t<float> r = matrix4t<float>::identity();
	// The z rotation fills the upper-left 2x2; m * r turns first, then translates.
	r.elem(0, 0) = c;
	r.elem(0, 1) = -s;
	r.elem(1, 0) = s;
	r.elem(1, 1) = c;
	return m * r;
}

matrix4t<float> rotation(const vector3f& axis_unit, float deg)
{
	// Rodrigues' rotation formula as a matrix; the axis must be of unit length for a pure
	// rotation.
	const float a = float(deg * M_PI / 180), c = std::cos(a), s = std::sin(a), t = 1 - c;
	const float x = axis_unit.x, y = axis_unit.y, z = axis_unit.z;
	matrix4t<float> m = matrix4t<float>::identity();
	m.elem(0, 0) = t * x * x + c;
	m.elem(0, 1) = t * x * y - s * z;
	m.elem(0, 2) = t * x * z + s * y;
	m.elem(1, 0) = t * x * y + s * z;
	m.elem(1, 1) = t * y * y + c;
	m.elem(1, 2) = t * y * z - s * x;
	m.elem(2, 0) = t * x * z - s * y;
	m.elem(2, 1) = t * y * z + s * x;
	m.elem(2, 2) = t * z * z + c;
	return m;
}

/// A propeller turning about y: hub and blades, in its own frame.
shape propeller(float radius, unsigned blades)
{
	shape s;
	// Hub from -0.45 r to 0.35 r along y, radius 0.2 r at the back and 0.12 r at the front.
	s.cylinder(vector3f(0, -0.45f * radius, 0), vector3f(0, 0.35f * radius, 0), 0.2f * radius, 0.12f * radius, 8,
		   uv_mapping::none, uv_mapping::none);
	for (unsigned b = 0; b < blades; ++b) {
		shape blade;
		// A blade reaching out along z from 0.15 r to r, 0.44 r wide and 0.06 r thick.
		blade.box(vector3f(-0.22f * radius, -0.03f * radius, 0.15f * radius), vector3f(0.22f * radius, 0.03f * radius, radius),
			  uv_mapping::none, uv_mapping::none);
		// Pitched 30 degrees about the blade's own axis, then turned to its place.
		s.append(blade, rotation(vector3f(0, 1, 0), 360.0f * b / blades) * rotation(vector3f(0, 0, 1), 30));
	}
	return s;
}

/// A rudder blade hung from its stock at the origin, trailing aft.
shape rudder(float height, float chord)
{
	shape s;
	// 0.24 m thick, reaching chord aft of the stock and 0.1 chord ahead of it, centred on it in
	// height.
	s.box(vector3f(-0.12f, -chord, -height / 2), vector3f(0.12f, 0.1f * chord, height / 2), uv_mapping::none,
	      uv_mapping::none);
	return s;
}

void revolve(shape& s, const std::vector<vector2f>& profile, unsigned n, const matrix4t<float>& m, uv_mapping sides)
{
	std::vector<std::vector<vector3f>> rings;
	for (const vector2f& p : profile) {
		std::vector<vector3f> ring;
		// n + 1 points: k = n takes angle 0 again, so the last point equals the first bit for bit
		// and to_mesh welds the seam.
		for (unsigned k = 0; k <= n; ++k) {
			const float a = float(2 * M_PI * (k % n) / n);
			// Profile x is the position along y, profile y the radius.
			ring.push_back(m * vector3f(p.y * std::cos(a), p.x, p.y * std::sin(a)));
		}
		rings.push_back(ring);
	}
	s.grid(rings, s.group(sides));
	// Caps: fans about the axis, facing back and forward.
	if (profile.front().y > 0) {
		// The back cap gets its own group, so its rim stays sharp; an end of zero radius is
		// already a point and gets none.
		const unsigned g = s.group(sides);
		const vector3f c = m * vector3f(0, profile.front().x, 0);
		for (unsigned k = 0; k < n; ++k)
			s.triangle(c, rings.front()[k], rings.front()[k + 1], g);
	}
	if (profile.back().y > 0) {
		// The front fan winds the other way round, so it faces forward.
		const unsigned g = s.group(sides);
		const vector3f c = m * vector3f(0, profile.back().x, 0);
		for (unsigned k = 0; k < n; ++k)
			s.triangle(c, rings.back()[k + 1], rings.back()[k], g);
	}
}

namespace {

/// Points of a superellipse counter-clockwise seen from above, starting abeam to starboard;
/// the after half (y < 0) pulled in towards the centre line by `aft_taper`.
std::vector<vector2f> superellipse(float rx, float ry, float e, float aft_taper, unsigned n = 24)
{
	std::vector<vector2f> pts;
	for (unsigned k = 0; k < n; ++k) {
		// Exponent 2 / e: e = 2 gives an ellipse, larger e a squarer curve; k = 0 gives (rx, 0).
		const float a = float(2 * M_PI * k / n), c = std::cos(a), s = std::sin(a);
		float x = rx * std::copysign(std::pow(std::fabs(c), 2 / e), c);
		const float y = ry * std::copysign(std::pow(std::fabs(s), 2 / e), s);
		// With aft_taper 0.5, x is scaled by about 0.82 at y = -ry / 2 (1 - 0.5 * 0.354) and by
		// 0.5 at y = -ry.
		if (y < 0)
			x *= 1 - aft_taper * std::pow(-y / ry, 1.5f);
		pts.emplace_back(x, y);
	}
	return pts;
}

}

void rounded_prism(shape& s, float cx, float cy, float rx, float ry, float e, float z0, float z1, float top,
		   float aft_taper, uv_mapping sides)
{
	const std::vector<vector2f> pts = superellipse(rx, ry, e, aft_taper);
	const std::size_t n = pts.size();
	std::vector<vector3f> lo, hi;
	for (const vector2f& p : pts) {
		lo.emplace_back(cx + p.x, cy + p.y, z0);
		// top scales the upper section about the centre; the lower keeps full size.
		hi.emplace_back(cx + p.x * top, cy + p.y * top, z1);
	}
	// Both caps share one group mapped top; they share no point unless z0 equals z1.
	const unsigned side = s.group(sides), caps = s.group(uv_mapping::top);
	const vector3f c0(cx, cy, z0), c1(cx, cy, z1);
	for (std::size_t k = 0; k < n; ++k) {
		const std::size_t k1 = (k + 1) % n;
		s.quad(lo[k], lo[k1], hi[k1], hi[k], side);
		// The top fan winds one way and the bottom fan the other, so each faces out.
		s.triangle(c1, hi[k], hi[k1], caps);
		s.triangle(c0, lo[k1], lo[k], caps);
	}
}

void rounded_wall(shape& s, float cx, float cy, float rx, float ry, float e, float t, float z0, float z1, float aft_taper)
{
	const std::vector<vector2f> out = superellipse(rx, ry, e, aft_taper);
	// Radii rx - t and ry - t, so the wall is t thick at the four points on the axes.
	const std::vector<vector2f> in = superellipse(rx - t, ry - t, e, aft_taper);
	const std::size_t n = out.size();
	auto at = [&](const vector2f& p, float z) { return vector3f(cx + p.x, cy + p.y, z); };
	// Outer and inner faces each in their own group and both rims in a third, so the wall's edges
	// stay sharp.
	const unsigned outer = s.group(uv_mapping::side), inner = s.group(uv_mapping::side), rims = s.group(uv_mapping::top);
	for (std::size_t k = 0; k < n; ++k) {
		const std::size_t k1 = (k + 1) % n;
		s.quad(at(out[k], z0), at(out[k1], z0), at(out[k1], z1), at(out[k], z1), outer);
		// Inner quads wind the other way, facing into the well.
		s.quad(at(in[k1], z0), at(in[k], z0), at(in[k], z1), at(in[k1], z1), inner);
		s.quad(at(out[k], z1), at(out[k1], z1), at(in[k1], z1), at(in[k], z1), rims);
		// The bottom rim winds opposite to the top, facing down.
		s.quad(at(out[k1], z0), at(out[k], z0), at(in[k], z0), at(in[k1], z0), rims);
	}
}
