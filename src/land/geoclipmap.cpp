// Construction of the clipmap and the per-frame update of its levels around the viewer; the
// index lists and the drawing are in geoclipmap_display.cpp.
#include "land/geoclipmap.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <string>

namespace {

/// Floor division by 2, also for negative sample numbers.
int half_floor(int v)
{
	// Arithmetic shift rounds towards minus infinity: 5 gives 2, -3 gives -2, where -3 / 2 would
	// give -1.
	return v >> 1;
}

// Each vertex record is four floats: position x and y, this level's height z and the coarser
// level's height z_c at the same place.
constexpr unsigned floats_per_vertex = 4;	// x, y, z, z_c
constexpr unsigned vertex_bytes = floats_per_vertex * sizeof(float);
// The outermost level keeps these eight horizon vertices after its N * N grid vertices in the same
// buffer.
constexpr unsigned ring_vertices = 8;

}

// With log2_n = 8 a level buffer is 256 samples per side, buffer_mask is 255 and a level's area
// spans 254 quads.
geoclipmap::geoclipmap(unsigned nr_levels, unsigned log2_n, height_generator& gen_)
	: quads_per_side((1u << log2_n) - 2), buffer_side(1u << log2_n), buffer_mask((1u << log2_n) - 1),
	  spacing0(gen_.get_sample_spacing()), color_res_factor(1u << gen_.get_log2_color_res_factor()),
	  log2_color_res_factor(gen_.get_log2_color_res_factor()), gen(gen_)
{
	if (log2_n < 2 || log2_n > 12)
		throw error("geoclipmap: a level needs 4 to 4096 vertices per side, not 2^" + std::to_string(log2_n));
	if (nr_levels < 1)
		throw error("geoclipmap: at least one level is needed");
	// Scratch space shared by every level's update_region: vertex records for a region plus its
	// one-sample border on each side, and three normal bytes per texel of the doubled-resolution
	// normal texture.
	const size_t N = buffer_side;
	scratch_vertices.assign((N + 2) * (N + 2) * floats_per_vertex, 0.0f);
	scratch_normals.assign(12 * N * N, vector3t<float>());
	scratch_normal_bytes.assign(12 * N * N, 0);
	scratch_indices.assign(2 * ((N + 4) * (N + 4) + 24 * N), 0);

	// Level i has spacing0 * 2^i between samples; only the last, coarsest level is flagged
	// outermost and carries the horizon ring.
	for (unsigned i = 0; i < nr_levels; ++i)
		levels.push_back(std::make_unique<level>(*this, i, i + 1 == nr_levels));

	const std::string dir = get_data_dir() + "shaders/";
	// The second setup is the same shader pair compiled with MIRROR defined; locations[i] always
	// belongs to shaders[i].
	shaders[0] = std::make_unique<glsl_shader_setup>(dir + "geoclipmap.vshader", dir + "geoclipmap.fshader");
	shaders[1] = std::make_unique<glsl_shader_setup>(dir + "geoclipmap.vshader", dir + "geoclipmap.fshader",
							 std::list<std::string>{"MIRROR"});
	// The blend zone towards the coarser level is a fifth (a tenth for small N) of a level.
	const float alpha = buffer_side > 127 ? 0.2f : 0.1f;
	// Each program is put in use before its uniforms are set. Blend width example: N = 256 gives
	// alpha 0.2, w_p1 = 52.2 and w_rcp = 1 / 51.2; N = 64 gives 7.4 and 1 / 6.4.
	for (unsigned i = 0; i < 2; ++i) {
		const glsl_shader_setup& s = *shaders[i];
		const glsl_program& p = s.get_program();
		shader_locations& l = locations[i];
		s.use();
		l.z_c = p.get_vertex_attrib_index("z_c");
		l.texnormal = p.get_uniform_location("texnormal");
		l.texnormal_c = p.get_uniform_location("texnormal_c");
		l.w_p1 = p.get_uniform_location("w_p1");
		l.w_rcp = p.get_uniform_location("w_rcp");
		l.N_rcp = p.get_uniform_location("N_rcp");
		l.viewpos = p.get_uniform_location("viewpos");
		l.viewpos_offset = p.get_uniform_location("viewpos_offset");
		l.xysize2 = p.get_uniform_location("xysize2");
		l.L_l_rcp = p.get_uniform_location("L_l_rcp");
		l.texcshift = p.get_uniform_location("texcshift");
		l.texcshift2 = p.get_uniform_location("texcshift2");
		l.tex_stretch_factor = p.get_uniform_location("tex_stretch_factor");
		l.above_water = p.get_uniform_location("above_water");
		l.base_texture = p.get_uniform_location("base_texture");
		l.sand_texture = p.get_uniform_location("sand_texture");
		l.mud_texture = p.get_uniform_location("mud_texture");
		l.forest_texture = p.get_uniform_location("forest_texture");
		l.rock_texture = p.get_uniform_location("rock_texture");
		l.snow_texture = p.get_uniform_location("snow_texture");
		l.grass_texture = p.get_uniform_location("grass_texture");
		l.rock_brdf_texture = p.get_uniform_location("rock_brdf_texture");
		l.forest_brdf_texture = p.get_uniform_location("forest_brdf_texture");
		l.noise_texture = p.get_uniform_location("noise_texture");
		p.set_uniform(l.w_p1, float(buffer_side) * alpha + 1.0f);
		p.set_uniform(l.w_rcp, 1.0f / (float(buffer_side) * alpha));
		p.set_uniform(l.N_rcp, 1.0f / float(buffer_side));
	}
	// A 1 x 1 normal map holding the upward normal (0, 0, 1) in the same byte code update_region
	// uses: 0 maps to 128, 1 to 255.
	flat_normal_tex = std::make_unique<texture>(std::vector<uint8_t>{128, 128, 255}, 1, 1, GL_RGB,
						    texture::LINEAR, texture::REPEAT);
}

geoclipmap::~geoclipmap() = default;

void geoclipmap::set_viewerpos(const vector3t<double>& viewpos)
{
	const vector2t<double> v2(viewpos.x, viewpos.y);
	// Rebase when the stored positions would lose precision; every level is rebuilt then.
	if (v2.distance(base_pos) > 10000.0) {
		// An emptied held area makes each level's next update rewrite its whole area with
		// positions relative to the new base.
		for (auto& l : levels)
			l->clear_area();
		base_pos = v2;
	}
	area a;
	for (auto& l : levels) {
		// Each level receives the area of the next finer level as its inner area; the first level
		// gets a default-constructed area.
		a = l->set_viewerpos(viewpos, a);
		// The corners are even, so this is exact: the inner area of the next coarser level.
		a = area(vector2t<int>(a.bl.x / 2, a.bl.y / 2), vector2t<int>(a.tr.x / 2, a.tr.y / 2));
	}
	// Vertex positions are stored relative to base_pos, so the shaders get the viewer in that
	// frame as well as in absolute coordinates.
	const vector3t<float> rel(float(viewpos.x - base_pos.x), float(viewpos.y - base_pos.y), float(viewpos.z));
	const vector3t<float> abs(float(viewpos.x), float(viewpos.y), float(viewpos.z));
	for (unsigned i = 0; i < 2; ++i) {
		shaders[i]->use();
		shaders[i]->get_program().set_uniform(locations[i].viewpos, rel);
		shaders[i]->get_program().set_uniform(locations[i].viewpos_offset, abs);
	}
}

// The normal texture starts as zero bytes and is filled region by region as areas are updated.
geoclipmap::level::level(geoclipmap& owner_, unsigned index_, bool outermost_)
	: owner(owner_), spacing(std::ldexp(owner_.spacing0, int(index_))), color_res_factor(owner_.color_res_factor),
	  log2_color_res_factor(owner_.log2_color_res_factor), index(index_), vertex_buffer(false),
	  index_buffer(true), outermost(outermost_)
{
	const unsigned N = owner.buffer_side;
	vertex_buffer.init_data((N * N + (outermost ? ring_vertices : 0)) * vertex_bytes, nullptr, GL_STATIC_DRAW);
	heights.assign(size_t(N) * N, vector2t<float>(0, 0));
	normal_texture = std::make_unique<texture>(std::vector<uint8_t>(size_t(2 * N) * (2 * N) * 3, 0), 2 * N,
						   2 * N, GL_RGB, texture::LINEAR, texture::REPEAT);
}

// Example with N = 256 (q = 63.5), spacing 1 and viewer x = 1000: cx = 500, bl.x = 2 * 437 = 874,
// tr.x = 2 * 564 = 1128, a span of 254 quads.
geoclipmap::area geoclipmap::level::set_viewerpos(const vector3t<double>& viewpos, const area& inner)
{
	// The viewer in units of two samples of this level; the area spans N - 2 quads with
	// even corners, centred on the viewer to within one sample pair.
	const double q = owner.quads_per_side / 4.0;
	const double cx = viewpos.x * 0.5 / spacing, cy = viewpos.y * 0.5 / spacing;
	const area next(vector2t<int>(2 * int(std::floor(cx - q + 0.5)), 2 * int(std::floor(cy - q + 0.5))),
			vector2t<int>(2 * int(std::floor(cx + q + 0.5)), 2 * int(std::floor(cy + q + 0.5))));
	inner_area = inner;
	area_ = next;

	// held_area is what the vertex buffer and normal texture currently contain; buffer_offset is
	// where held_area.bl sits in them.
	const area& old = held_area;
	const bool overlap = !old.empty() && next.bl.x <= old.tr.x && old.bl.x <= next.tr.x
			     && next.bl.y <= old.tr.y && old.bl.y <= next.tr.y;
	// A jump with no shared sample rewrites everything and restarts the ring buffer so that
	// held_area.bl maps to wrap(bl).
	if (!overlap) {
		held_area = next;
		buffer_offset = vector2t<int>(wrap(next.bl.x), wrap(next.bl.y));
		update_region(next);
	} else {
		// Only what the new area adds: a horizontal strip over the full new width, then a
		// vertical one over the rows that were held already.
		unsigned regions = 0;
		int row_start = next.bl.y, row_end = next.tr.y;
		if (next.bl.y < old.bl.y) {
			update_region(area(next.bl, vector2t<int>(next.tr.x, old.bl.y - 1)));
			// Rows already covered by the horizontal strip are left out of the vertical strip, so
			// no sample is computed twice.
			row_start = old.bl.y;
			++regions;
		}
		if (next.tr.y > old.tr.y) {
			update_region(area(vector2t<int>(next.bl.x, old.tr.y + 1), next.tr));
			row_end = old.tr.y;
			++regions;
		}
		if (next.bl.x < old.bl.x) {
			update_region(area(vector2t<int>(next.bl.x, row_start), vector2t<int>(old.bl.x - 1, row_end)));
			++regions;
		}
		if (next.tr.x > old.tr.x) {
			update_region(area(vector2t<int>(old.tr.x + 1, row_start), vector2t<int>(next.tr.x, row_end)));
			++regions;
		}
		if (regions > 2)
			throw error("got more than 2 update regions?! BUG!");
		// update_region placed the strips using the old held_area and buffer_offset, so the
		// mapping is only moved afterwards, by as many samples as bl moved.
		buffer_offset = vector2t<int>(wrap(buffer_offset.x + next.bl.x - held_area.bl.x),
					      wrap(buffer_offset.y + next.bl.y - held_area.bl.y));
		held_area = next;
	}
	// The ring follows the viewer every frame, even when no region was updated.
	if (outermost)
		write_horizon_ring(viewpos);
	return next;
}

void geoclipmap::level::write_horizon_ring(const vector3t<double>& viewpos)
{
	static const int offsets[ring_vertices][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
						      {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};
	float ring[ring_vertices * floats_per_vertex];
	for (unsigned i = 0; i < ring_vertices; ++i) {
		// Corners and edge midpoints of a square of half-width horizon_distance around the viewer,
		// at height 0, relative to base_pos.
		ring[4 * i + 0] = float(viewpos.x + offsets[i][0] * horizon_distance - owner.base_pos.x);
		ring[4 * i + 1] = float(viewpos.y + offsets[i][1] * horizon_distance - owner.base_pos.y);
		ring[4 * i + 2] = 0.0f;
		ring[4 * i + 3] = 0.0f;
	}
	const unsigned N = owner.buffer_side;
	vertex_buffer.init_sub_data(N * N * vertex_bytes, sizeof(ring), ring);
}

void geoclipmap::level::update_region(const area& region)
{
	if (region.empty())
		throw error("update area empty?! BUG!");
	const vector2t<int> sz = region.size();
	// Record i in a scratch row holds sample region.bl.x - 1 + i, so the region's own samples
	// start at record 1.
	const int rw = sz.x + 2;	// scratch records per row, with the one-sample border
	float* const v = owner.scratch_vertices.data();
	height_generator& gen = owner.gen;

	// This level's heights over the region and its border, into the z fields.
	gen.compute_heights(int(index), region.bl - vector2t<int>(1, 1), sz + vector2t<int>(2, 2), v + 2,
			    floats_per_vertex, unsigned(rw) * floats_per_vertex, true);
	// Fills x and y of every record, border included; compute_heights above wrote only the z
	// fields starting at float offset 2.
	for (int j = 0; j < sz.y + 2; ++j)
		for (int i = 0; i < rw; ++i) {
			float* r = v + (size_t(j) * rw + i) * floats_per_vertex;
			r[0] = float(spacing * (region.bl.x - 1 + i) - owner.base_pos.x);
			r[1] = float(spacing * (region.bl.y - 1 + j) - owner.base_pos.y);
		}

	// The coarser level's heights at the records whose samples have two even coordinates.
	const vector2t<int> cbl(half_floor(region.bl.x), half_floor(region.bl.y));
	const vector2t<int> ctr(half_floor(region.tr.x + 1), half_floor(region.tr.y + 1));
	const vector2t<int> csz = ctr - cbl + vector2t<int>(1, 1);
	// i0 is the first record whose sample x is even: for bl.x = 5 record 0 holds sample 4 (coarse
	// sample 2 = half_floor(5)); for bl.x = 4 it is record 1.
	const int i0 = (region.bl.x & 1) ^ 1, j0 = (region.bl.y & 1) ^ 1;
	auto zc = [&](int i, int j) -> float& { return v[(size_t(j) * rw + i) * floats_per_vertex + 3]; };
	// A stride of two records writes the coarse heights only on even samples; the passes below
	// fill the odd ones by averaging neighbours.
	gen.compute_heights(int(index) + 1, cbl, csz, &zc(i0, j0), 2 * floats_per_vertex,
			    unsigned(rw) * 2 * floats_per_vertex, true);
	// Linear in between: first along the rows that got coarse values, then between them.
	for (int cj = 0; cj < csz.y; ++cj)
		for (int i = i0 + 1; i < i0 + 2 * (csz.x - 1); i += 2)
			zc(i, j0 + 2 * cj) = (zc(i - 1, j0 + 2 * cj) + zc(i + 1, j0 + 2 * cj)) * 0.5f;
	for (int j = j0 + 1; j < j0 + 2 * (csz.y - 1); j += 2)
		for (int i = i0; i < i0 + 2 * csz.x - 1; ++i)
			zc(i, j) = (zc(i, j - 1) + zc(i, j + 1)) * 0.5f;

	// Normals at twice the resolution, from the next finer detail.
	const vector2t<int> nsz(2 * sz.x, 2 * sz.y);
	// Normals of this level are taken at twice its resolution from level index - 1, the next finer
	// detail.
	gen.compute_normals(int(index) - 1, region.bl * 2, nsz, owner.scratch_normals.data());
	const size_t nn = size_t(nsz.x) * nsz.y;
	for (size_t k = 0; k < nn; ++k) {
		const vector3t<float>& n = owner.scratch_normals[k];
		// Each component in -1..1 becomes a byte: -1 to 1, 0 to 128, 1 to 255.
		owner.scratch_normal_bytes[3 * k + 0] = uint8_t(int(n.x * 127.0f + 128.0f));
		owner.scratch_normal_bytes[3 * k + 1] = uint8_t(int(n.y * 127.0f + 128.0f));
		owner.scratch_normal_bytes[3 * k + 2] = uint8_t(int(n.z * 127.0f + 128.0f));
	}

	// Upload; a region that wraps past the buffer's right edge goes in two parts.
	const vector2t<int> dest(wrap(buffer_offset.x + region.bl.x - held_area.bl.x),
				 wrap(buffer_offset.y + region.bl.y - held_area.bl.y));
	const vector2t<int> dest_tr(wrap(buffer_offset.x + region.tr.x - held_area.bl.x),
				    wrap(buffer_offset.y + region.tr.y - held_area.bl.y));
	// Example with N = 256: a 10-wide region at dest.x = 250 ends at dest_tr.x = 3, so 6 columns
	// go to 250..255 and the remaining 4, from scratch column 6, to columns 0..3.
	if (dest_tr.x >= dest.x) {
		update_VBO_and_tex(vector2t<int>(0, 0), sz.x, sz, dest);
	} else {
		const int w = int(owner.buffer_side) - dest.x;
		update_VBO_and_tex(vector2t<int>(0, 0), sz.x, vector2t<int>(w, sz.y), dest);
		update_VBO_and_tex(vector2t<int>(w, 0), sz.x, vector2t<int>(dest_tr.x + 1, sz.y),
				   vector2t<int>(0, dest.y));
	}
}

void geoclipmap::level::update_VBO_and_tex(const vector2t<int>& scratch_off, int scratch_width,
					   const vector2t<int>& sz, const vector2t<int>& dest)
{
	const int N = int(owner.buffer_side);
	glActiveTexture(GL_TEXTURE1);
	normal_texture->set_gl_texture();
	// Texel rows in runs that don't wrap in y; the scratch rows are longer than the copy.
	glPixelStorei(GL_UNPACK_ROW_LENGTH, 2 * scratch_width);
	const uint8_t* src = owner.scratch_normal_bytes.data();
	for (int t = 0; t < 2 * sz.y;) {
		// Texel rows wrap at the texture's top edge, so the copy is split into runs that each end
		// there or at the region's end.
		const int row = (2 * dest.y + t) % (2 * N);
		const int run = std::min(2 * sz.y - t, 2 * N - row);
		const size_t first = (size_t(t + 2 * scratch_off.y) * (2 * scratch_width) + 2 * scratch_off.x) * 3;
		glTexSubImage2D(GL_TEXTURE_2D, 0, 2 * dest.x, row, 2 * sz.x, run, GL_RGB, GL_UNSIGNED_BYTE, src + first);
		t += run;
	}
	glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

	for (int r = 0; r < sz.y; ++r) {
		// The +1 on row and column skips the one-record border kept in the scratch buffer.
		const size_t from = (size_t(r + scratch_off.y + 1) * (scratch_width + 2) + scratch_off.x + 1)
				    * floats_per_vertex;
		// Rows wrap modulo N here; columns never wrap because update_region already split the
		// region at the buffer's right edge.
		const unsigned to = unsigned(((dest.y + r) % N) * N + dest.x);
		const float* rec = owner.scratch_vertices.data() + from;
		vertex_buffer.init_sub_data(to * vertex_bytes, unsigned(sz.x) * vertex_bytes, rec);
		for (int c = 0; c < sz.x; ++c, rec += floats_per_vertex)
			heights[to + unsigned(c)] = vector2t<float>(std::min(rec[2], rec[3]), std::max(rec[2], rec[3]));
	}
}

void geoclipmap::level::clear_area()
{
	// An empty held area never overlaps, so the next set_viewerpos reloads the whole area.
	held_area = area();
	buffer_offset = vector2t<int>(0, 0);
}
