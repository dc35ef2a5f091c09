// Mesh preparation: bounds, vertex normals, tangent frames, the upload into vertex buffers,
// the height-field mesh and the in-place transformation.
#include "resources/model.h"

#include "foundation/error.h"
#include "render/oglext.h"

#include <cmath>
#include <stdexcept>

vector3f model::mesh::normalized_or(const vector3f& v, const vector3f& fallback)
{
	const float r = 1.0f / v.length();
	return std::isfinite(r) ? v * r : fallback;
}

// ---- bounds

void model::mesh::compute_vertex_bounds()
{
	if (vertices.empty())
		return;
	min = max = vertices.front();
	for (const vector3f& v : vertices) {
		min = min.min(v);
		max = max.max(v);
	}
}

void model::mesh::compute_bounds(vector3f& totmin, vector3f& totmax, const matrix4t<float>& m) const
{
	for (const vector3f& v : vertices) {
		const vector3f p = m * v;
		totmin = totmin.min(p);
		totmax = totmax.max(p);
	}
}

void model::object::compute_bounds(vector3f& totmin, vector3f& totmax, const matrix4t<float>& m) const
{
	const matrix4t<float> m2 = m * get_transformation();
	if (mymesh)
		mymesh->compute_bounds(totmin, totmax, m2);
	for (const object& c : children)
		c.compute_bounds(totmin, totmax, m2);
}

void model::compute_bounds()
{
	if (meshes.empty())
		return;
	for (auto& m : meshes)
		m->compute_vertex_bounds();
	min = vector3f(1e30f, 1e30f, 1e30f);
	max = vector3f(-1e30f, -1e30f, -1e30f);
	const matrix4t<float> id = matrix4t<float>::identity();
	// With an object tree only the meshes it places count, where it places them.
	if (scene.children.empty()) {
		for (auto& m : meshes)
			m->compute_bounds(min, max, id);
	} else {
		scene.compute_bounds(min, max, id);
	}
	const vector3f a(std::max(-min.x, max.x), std::max(-min.y, max.y), std::max(-min.z, max.z));
	bounding_sphere_radius = a.length();
}

// ---- normals and tangent frames

void model::mesh::compute_normals()
{
	if (normals.size() != vertices.size()) {
		normals.assign(vertices.size(), vector3f());
		auto it = get_tri_iterator();
		do {
			const vector3f& a = vertices.at(it->i0);
			const vector3f n = (vertices.at(it->i1) - a).cross(vertices.at(it->i2) - a);
			const float r = 1.0f / n.length();
			if (!std::isfinite(r))
				continue;  // a degenerate triangle has no face normal
			normals[it->i0] += n * r;
			normals[it->i1] += n * r;
			normals[it->i2] += n * r;
		} while (it->next());
		// A vertex on no usable triangle, or whose face normals cancel, has no direction
		// of its own; it faces up rather than carrying NaN into the lighting.
		for (vector3f& n : normals)
			n = normalized_or(n, vector3f(0, 0, 1));
	}

	if (!mymaterial || !mymaterial->normalmap)
		return;
	if (texcoords.size() != vertices.size())
		throw error("mesh " + name + ": a normal map needs one texture coordinate per vertex");
	tangentsx.assign(vertices.size(), vector3f(0, 0, 1));
	righthanded.assign(vertices.size(), 0);
	std::vector<bool> done(vertices.size(), false);
	auto it = get_tri_iterator();
	do {
		const unsigned i0 = it->i0, i1 = it->i1, i2 = it->i2;
		if (!done.at(i0))
			done[i0] = compute_tangentx(i0, i1, i2);
		if (!done.at(i1))
			done[i1] = compute_tangentx(i1, i2, i0);
		if (!done.at(i2))
			done[i2] = compute_tangentx(i2, i0, i1);
	} while (it->next());
}

bool model::mesh::compute_tangentx(unsigned i0, unsigned i1, unsigned i2)
{
	const vector2f& uv0 = texcoords[i0];
	const float du1 = texcoords[i1].x - uv0.x, dv1 = texcoords[i1].y - uv0.y;
	const float du2 = texcoords[i2].x - uv0.x, dv2 = texcoords[i2].y - uv0.y;
	const vector3f e1 = vertices[i1] - vertices[i0];
	const vector3f e2 = vertices[i2] - vertices[i0];
	// A mapping that is nearly degenerate relative to its own scale gives no usable frame.
	const float s = (std::fabs(du1) + std::fabs(dv1) + std::fabs(du2) + std::fabs(dv2)) / 4;
	const float det = du1 * dv2 - dv1 * du2;
	const float limit = 0.01f * s * s;
	if (!(std::fabs(det) > limit))
		return false;
	const vector3f& n = normals[i0];
	vector3f t = (e1 * dv2 - e2 * dv1) / det;
	t = t - n * n.dot(t);
	// A texture tangent along the normal leaves nothing after the projection: no frame
	// here; a later triangle may give one, else the vertex keeps (0, 0, 1).
	const float r = 1.0f / t.length();
	if (!std::isfinite(r))
		return false;
	t = t * r;
	tangentsx[i0] = t;
	vector3f b = (e2 * du1 - e1 * du2) / det;
	b = b - n * n.dot(b);
	// Only the sign of n . (t x b) matters, which b's length does not change, so b needs
	// no normalisation (and a bitangent along the normal gives 0, not NaN).
	righthanded[i0] = !(n.dot(t.cross(b)) > 0);
	return true;
}

void model::compute_normals()
{
	for (auto& m : meshes)
		m->compute_normals();
}

// ---- upload

void model::mesh::compile()
{
	const std::size_t n = vertices.size();
	if (normals.size() != n)
		throw error("mesh " + name + ": uploading needs one normal per vertex");
	auto make = [](std::unique_ptr<vertexbufferobject>& b, bool indexbuffer) {
		if (!b)
			b = std::make_unique<vertexbufferobject>(indexbuffer);
	};
	make(vbo_positions, false);
	vbo_positions->init_data(unsigned(n * sizeof(vector3f)), vertices.data(), GL_STATIC_DRAW);
	make(vbo_normals, false);
	vbo_normals->init_data(unsigned(n * sizeof(vector3f)), normals.data(), GL_STATIC_DRAW);

	if (mymaterial && mymaterial->needs_texcoords()) {
		if (texcoords.size() == n) {
			make(vbo_texcoords, false);
			vbo_texcoords->init_data(unsigned(n * sizeof(vector2f)), texcoords.data(), GL_STATIC_DRAW);
		}
		if (tangentsx.size() == n && righthanded.size() == n && mymaterial->use_default_shader()) {
			make(vbo_tangents_righthanded, false);
			vbo_tangents_righthanded->init_data(unsigned(n * 4 * sizeof(float)), nullptr, GL_STATIC_DRAW);
			// Written straight into the GPU buffer; no temporary copy of the whole mesh.
			float* p = static_cast<float*>(vbo_tangents_righthanded->map(GL_WRITE_ONLY));
			for (std::size_t i = 0; i < n; ++i) {
				*p++ = tangentsx[i].x;
				*p++ = tangentsx[i].y;
				*p++ = tangentsx[i].z;
				*p++ = righthanded[i] ? 1.0f : -1.0f;
			}
			vbo_tangents_righthanded->unmap();
			const glsl_shader_setup* prog = mymaterial->specularmap ? glsl_color_normal_specular.get()
										 : glsl_color_normal.get();
			if (!prog)
				throw error("mesh " + name + ": the model shaders are not built");
			// The program stays in use.
			prog->use();
			vertex_attrib_index = prog->get_program().get_vertex_attrib_index("tangentx_righthanded");
		}
	}

	make(index_data, true);
	index_data->init_data(unsigned(indices.size() * sizeof(unsigned)), indices.data(), GL_STATIC_DRAW);
}

void model::compile()
{
	for (auto& m : meshes)
		m->compile();
}

// ---- transformation

void model::mesh::transform(const matrix4t<float>& m)
{
	for (vector3f& v : vertices)
		v = m * v;
	for (vector3f& n : normals)
		n = m.apply_direction(n);
}

void model::transform(const matrix4t<float>& m)
{
	for (auto& msh : meshes)
		msh->transform(m);
}

// ---- height field

std::vector<unsigned> model::mesh::height_field_strip(unsigned w, unsigned h)
{
	// Stripes of about 32 columns keep the vertices of neighbouring rows close together in
	// the vertex cache; neighbouring stripes share one column.
	const unsigned s = w <= 31 ? 1 : w / 32;
	std::vector<unsigned> idx;
	idx.reserve(std::size_t(h - 1) * 2 * (w + s) - 2);
	auto at = [w](unsigned x, unsigned y) { return y * w + x; };
	unsigned x0 = 0;
	for (unsigned k = 0; k < s; ++k) {
		const unsigned x1 = k + 1 == s ? w - 1 : x0 + w / s;
		for (unsigned y = 0; y + 1 < h; ++y) {
			const bool left_to_right = y % 2 == 0;
			if (left_to_right) {
				for (unsigned x = x0; x <= x1; ++x) {
					idx.push_back(at(x, y + 1));
					idx.push_back(at(x, y));
				}
			} else {
				for (unsigned x = x1 + 1; x-- > x0;) {
					idx.push_back(at(x, y));
					idx.push_back(at(x, y + 1));
				}
			}
			// The repeated indices make degenerate triangles that turn the strip round
			// without breaking its alternating winding.
			if (y + 2 < h) {
				if (left_to_right) {
					idx.push_back(at(x1, y));
					idx.push_back(at(x1, y + 1));
				} else {
					idx.push_back(at(x0, y + 1));
					idx.push_back(at(x0, y + 2));
				}
			} else if (k + 1 < s) {
				if (left_to_right)
					idx.push_back(at(x1, y));
				else
					idx.push_back(at(x0, y + 1));
				idx.push_back(at(x1, 1));
			}
		}
		x0 = x1;
	}
	return idx;
}

model::mesh::mesh(unsigned w, unsigned h, const std::vector<float>& heights, const vector3f& scale,
		  const vector3f& trans, const std::string& nm)
	: mesh(nm)
{
	if (w < 2 || h < 2 || std::size_t(w) * h != heights.size())
		throw std::invalid_argument("height field size invalid");
	vertices.reserve(std::size_t(w) * h);
	texcoords.reserve(std::size_t(w) * h);
	const float half_w = w / 2.0f, half_h = h / 2.0f;
	for (unsigned y = 0; y < h; ++y) {
		for (unsigned x = 0; x < w; ++x) {
			vertices.emplace_back((x - half_w) * scale.x + trans.x, (y - half_h) * scale.y + trans.y,
					      heights[std::size_t(y) * w + x] * scale.z + trans.z);
			texcoords.emplace_back(float(x) / (w - 1), float(y) / (h - 1));
		}
	}
	set_indices_type(triangle_strip);
	indices = height_field_strip(w, h);
	compute_normals();
	compile();
}
