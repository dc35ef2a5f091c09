#include "shape.h"

#include "atlas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

unsigned shape::group(uv_mapping mapping)
{
	mappings.push_back(mapping);
	return unsigned(mappings.size() - 1);
}

void shape::triangle(const vector3f& a, const vector3f& b, const vector3f& c, unsigned grp)
{
	faces.push_back({{a, b, c}, grp});
}

void shape::quad(const vector3f& a, const vector3f& b, const vector3f& c, const vector3f& d, unsigned grp)
{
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
	auto p = [&](int i) {
		return m * vector3f(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
	};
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
	u = (u - axis * axis.dot(u)).normal();
	const vector3f w = axis.cross(u);
	std::vector<vector3f> ring0, ring1;
	for (unsigned k = 0; k < n; ++k) {
		const float ang = float(2 * M_PI * k / n);
		const float c = std::cos(ang), s = std::sin(ang);
		ring0.push_back(a + u * (c * rx0) + w * (s * ry0));
		ring1.push_back(b + u * (c * rx1) + w * (s * ry1));
	}
	const unsigned side = group(sides);
	for (unsigned k = 0; k < n; ++k) {
		const unsigned k1 = (k + 1) % n;
		quad(ring0[k], ring0[k1], ring1[k1], ring1[k], side);
	}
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
	for (std::size_t i = 0; i + 1 < rows.size(); ++i)
		for (std::size_t j = 0; j + 1 < rows[i].size(); ++j) {
			const vector3f &a = rows[i][j], &b = rows[i + 1][j], &c = rows[i + 1][j + 1], &d = rows[i][j + 1];
			if (flip)
				quad(a, d, c, b, grp);
			else
				quad(a, b, c, d, grp);
		}
}

void shape::append(const shape& other, const matrix4t<float>& m)
{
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
	std::map<key, unsigned> index_of;
	std::vector<vector3f> normal_sums;
	for (const face& f : faces) {
		const vector3f n = (f.p[1] - f.p[0]).cross(f.p[2] - f.p[0]);
		if (n.square_length() < 1e-10f)
			continue;
		for (const vector3f& p : f.p) {
			// +0.0f folds -0 into 0, so both halves of the hull meet at the centre line.
			const key k{f.grp, p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
			auto [it, fresh] = index_of.try_emplace(k, unsigned(m.vertices.size()));
			if (fresh) {
				m.vertices.push_back(p);
				normal_sums.emplace_back(0, 0, 0);
				vector2f uv(0, 0);
				const float len = frame.y_max - frame.y_min;
				const float u = std::clamp((p.y - frame.y_min) / len, 0.0f, 1.0f);
				switch (mappings[f.grp]) {
				case uv_mapping::side:
					uv = vector2f(u, float(atlas::side_v(p.z)));
					break;
				case uv_mapping::top: {
					const float across = std::clamp(0.5f + p.x / (2 * frame.half_beam), 0.0f, 1.0f);
					uv = vector2f(u, float(atlas::top_v0 + (atlas::top_v1 - atlas::top_v0) * across));
					break;
				}
				case uv_mapping::none:
					break;
				}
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
	r.elem(0, 0) = c;
	r.elem(0, 1) = -s;
	r.elem(1, 0) = s;
	r.elem(1, 1) = c;
	return m * r;
}
