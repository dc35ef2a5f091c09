/*
 * Derives a model's physical data from its mesh and writes it as XML. compute_phys takes the
 * volume and inertia tensor from the base mesh, gets a silhouette area for each bearing from
 * silhouette_area, and fills an nx by ny by nz voxel grid over the base mesh's bounding box with
 * the fraction of each cell that lies inside the mesh. write_phys stores all of this, along with
 * voxel totals counted from the text as a reader will parse it.
 */
#include "physics.h"

#include "foundation/xml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

/// Samples per cell edge along y and z; along x the inside intervals are exact.
constexpr int samples = 4;

// Each number is followed by a space, so the list also ends with one; the six significant digits
// are the ones write_phys uses again when it recounts the voxels.
std::string number_list(const std::vector<float>& v)
{
	std::string text;
	char buf[32];
	for (float f : v) {
		std::snprintf(buf, sizeof buf, "%.6g ", double(f));
		text += buf;
	}
	return text;
}

}

float silhouette_area(const model& m, float deg, float cell)
{
	const float a = float(deg * M_PI / 180);
	// Seen from the bearing deg, the picture's horizontal axis runs along h.
	const vector3f h(std::cos(a), -std::sin(a), 0);
	// Half the picture's width: no point of the model's box projects farther out.
	const float ex = std::max(std::fabs(m.min.x), std::fabs(m.max.x)), ey = std::max(std::fabs(m.min.y), std::fabs(m.max.y));
	// r is the largest distance of a box corner from the z axis, so every vertex projects onto h
	// within [-r, r]; the extra cell is a margin.
	const float r = std::sqrt(ex * ex + ey * ey) + cell;
	const int w = int(std::ceil(2 * r / cell)) + 1, ht = int(std::ceil((m.max.z - m.min.z) / cell)) + 1;
	std::vector<uint8_t> covered(std::size_t(w) * ht, 0);
	auto fill = [&](const vector3f& p0, const vector3f& p1, const vector3f& p2) {
		const float u[3] = {(p0.dot(h) + r) / cell, (p1.dot(h) + r) / cell, (p2.dot(h) + r) / cell};
		const float v[3] = {(p0.z - m.min.z) / cell, (p1.z - m.min.z) / cell, (p2.z - m.min.z) / cell};
		// This is twice the signed area in grid units. Its sign gives the winding, so the edge
		// tests below accept triangles wound either way, and flat triangles are skipped.
		const float area = (u[1] - u[0]) * (v[2] - v[0]) - (u[2] - u[0]) * (v[1] - v[0]);
		if (std::fabs(area) < 1e-9f)
			return;
		const float sgn = area > 0 ? 1.0f : -1.0f;
		const int x0 = std::max(0, int(std::floor(std::min({u[0], u[1], u[2]})))),
			  x1 = std::min(w - 1, int(std::ceil(std::max({u[0], u[1], u[2]}))));
		const int y0 = std::max(0, int(std::floor(std::min({v[0], v[1], v[2]})))),
			  y1 = std::min(ht - 1, int(std::ceil(std::max({v[0], v[1], v[2]}))));
		for (int y = y0; y <= y1; ++y)
			for (int x = x0; x <= x1; ++x) {
				// A cell counts as covered when its centre lies on the inner side of all three
				// edges, with inner taken from the winding sign.
				const float px = x + 0.5f, py = y + 0.5f;
				bool in = true;
				for (int e = 0; e < 3 && in; ++e) {
					const int n = (e + 1) % 3;
					const float c = (u[n] - u[e]) * (py - v[e]) - (v[n] - v[e]) * (px - u[e]);
					in = c * sgn >= 0;
				}
				if (in)
					covered[std::size_t(y) * w + x] = 1;
			}
	};
	placed_triangles(m.scene, matrix4t<float>::identity(), fill);
	if (m.scene.children.empty())
		for (const auto& mesh : m.meshes)
			for (unsigned t = 0; t < mesh->get_nr_of_triangles(); ++t) {
				unsigned idx[3];
				mesh->triangle(t, idx);
				fill(mesh->vertices[idx[0]], mesh->vertices[idx[1]], mesh->vertices[idx[2]]);
			}
	std::size_t n = 0;
	for (uint8_t c : covered)
		n += c;
	// Area is the covered cell count times the cell area: 200 cells of 0.5 m give 50 m^2.
	return float(n) * cell * cell;
}

phys_data compute_phys(const model& m, unsigned angles, int nx, int ny, int nz)
{
	phys_data p;
	const model::mesh& base = m.get_base_mesh();
	p.volume = base.compute_volume();
	p.inertia_tensor = base.compute_inertia_tensor(m.get_base_mesh_transformation());

	// A silhouette looks the same from opposite sides.
	p.cross_sections.resize(angles);
	for (unsigned k = 0; k < angles; ++k) {
		// With an even count, the second half copies the opposite bearing, which is already
		// computed: for 36 angles, k = 20 (200 degrees) takes entry 2 (20 degrees). With an odd
		// count, every bearing is rasterized.
		const unsigned mirror = (k + angles / 2) % angles;
		if (angles % 2 == 0 && k >= angles / 2)
			p.cross_sections[k] = p.cross_sections[mirror];
		else
			p.cross_sections[k] = silhouette_area(m, 360.0f * k / angles);
	}

	p.nx = nx;
	p.ny = ny;
	p.nz = nz;
	p.inside.assign(std::size_t(nx) * ny * nz, 0.0f);
	const vector3f lo = base.min, size = base.max - base.min;
	const vector3f c(size.x / nx, size.y / ny, size.z / nz);
	std::vector<float> xs;
	std::vector<unsigned> near;  // triangles that reach the height of the current lines
	for (int iz = 0; iz < nz; ++iz)
		for (int sz = 0; sz < samples; ++sz) {
			// Lines along x through the cells; the small offsets keep them off vertices
			// and edges, which lie on round numbers.
			const float z = lo.z + c.z * (iz + (sz + 0.5f) / samples) + 0.7e-4f * c.z;
			// Only triangles whose z range spans this line's height can be crossed, so the y loop
			// tests just these.
			near.clear();
			for (unsigned t = 0; t < base.get_nr_of_triangles(); ++t) {
				unsigned idx[3];
				base.triangle(t, idx);
				const float z0 = std::min({base.vertices[idx[0]].z, base.vertices[idx[1]].z, base.vertices[idx[2]].z});
				const float z1 = std::max({base.vertices[idx[0]].z, base.vertices[idx[1]].z, base.vertices[idx[2]].z});
				if (z0 <= z && z <= z1)
					near.push_back(t);
			}
			for (int iy = 0; iy < ny; ++iy)
				for (int sy = 0; sy < samples; ++sy) {
					const float y = lo.y + c.y * (iy + (sy + 0.5f) / samples) + 1.3e-4f * c.y;
					xs.clear();
					for (unsigned t : near) {
						unsigned idx[3];
						base.triangle(t, idx);
						const vector3f &a = base.vertices[idx[0]], &b = base.vertices[idx[1]],
							       &d = base.vertices[idx[2]];
						// This solves for the barycentric s and t2 of the point (y, z) in the
						// triangle's y-z projection. Triangles seen edge-on are skipped, and a hit
						// gives the x of the crossing.
						const float det = (b.y - a.y) * (d.z - a.z) - (d.y - a.y) * (b.z - a.z);
						if (std::fabs(det) < 1e-12f)
							continue;
						const float s = ((y - a.y) * (d.z - a.z) - (d.y - a.y) * (z - a.z)) / det;
						const float t2 = ((b.y - a.y) * (z - a.z) - (y - a.y) * (b.z - a.z)) / det;
						if (s < 0 || t2 < 0 || s + t2 > 1)
							continue;
						xs.push_back(a.x + s * (b.x - a.x) + t2 * (d.x - a.x));
					}
					// The sorted crossings pair up as entry and exit through the surface, so each
					// pair bounds a stretch inside; an odd crossing left over is ignored.
					std::sort(xs.begin(), xs.end());
					for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
						for (int ix = 0; ix < nx; ++ix) {
							const float x0 = lo.x + c.x * ix, x1 = x0 + c.x;
							const float in = std::min(x1, xs[i + 1]) - std::max(x0, xs[i]);
							// Each of the 16 lines through a cell adds its inside length as a
							// fraction of the cell width, divided by 16: a line half inside adds
							// 0.5 / 16 = 0.03125. In the index, x runs fastest.
							if (in > 0)
								p.inside[ix + std::size_t(nx) * (iy + std::size_t(ny) * iz)] +=
									in / c.x / (samples * samples);
						}
				}
		}
	for (float& f : p.inside)
		f = std::min(f, 1.0f);
	return p;
}

void write_phys(const std::string& filename, const phys_data& p)
{
	xml_doc doc(filename);
	xml_elem root = doc.add_child("ovix-physical-data");
	xml_elem cs = root.add_child("cross-section");
	cs.set_attr(unsigned(p.cross_sections.size()), "angles");
	cs.add_child_text(number_list(p.cross_sections));
	std::string tensor;
	char buf[40];
	for (unsigned i = 0; i < 3; ++i)
		for (unsigned j = 0; j < 3; ++j) {
			// The tensor is written as nine numbers, row by row.
			std::snprintf(buf, sizeof buf, "%.9g ", p.inertia_tensor.elem(i, j));
			tensor += buf;
		}
	root.add_child("inertia-tensor").add_child_text(tensor);
	std::snprintf(buf, sizeof buf, "%.9g", p.volume);
	root.add_child("volume").set_attr(std::string(buf), "value");
	// The counts as the reader will see them: fractions rounded to the written digits.
	unsigned innr = 0;
	double invol = 0;
	const std::string text = number_list(p.inside);
	for (float f : p.inside) {
		std::snprintf(buf, sizeof buf, "%.6g", double(f));
		const float read = std::strtof(buf, nullptr);
		// Counting from the printed and reparsed values makes innr and invol agree with the voxel
		// text exactly.
		innr += read >= 1.0f / 255 ? 1 : 0;
		invol += read;
	}
	xml_elem vox = root.add_child("voxels");
	vox.set_attr(p.nx, "x");
	vox.set_attr(p.ny, "y");
	vox.set_attr(p.nz, "z");
	vox.set_attr(innr, "innr");
	std::snprintf(buf, sizeof buf, "%.9g", invol);
	vox.set_attr(std::string(buf), "invol");
	vox.add_child_text(text);
	doc.save();
}
