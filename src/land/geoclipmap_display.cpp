// Drawing of the clipmap: per level one triangle strip over its toroidal vertex buffer,
// cut to what the view frustum can see, plus thin triangles that seal the level's border
// against the next coarser one and, for the outermost level, a ring out to the horizon.
#include "land/geoclipmap.h"

#include <algorithm>
#include <cmath>

namespace {

/// Writes v at position idx of the list, growing it when needed; returns idx + 1.
unsigned put(std::vector<uint32_t>& buffer, unsigned idx, uint32_t v)
{
	if (idx >= buffer.size())
		buffer.resize(std::max<size_t>(idx + 1, buffer.size() * 2));
	buffer[idx] = v;
	return idx + 1;
}

/// Faces of a patch's bounding box: four corners each as (rectangle corner, height), with
/// rectangle corners 0 = (x0, y0), 1 = (x1, y0), 2 = (x1, y1), 3 = (x0, y1) and heights
/// 0 = the terrain minimum, 1 = the maximum.
const int geoidx[6][4][2] = {
	{{0, 0}, {1, 0}, {1, 1}, {0, 1}},	// south
	{{1, 0}, {2, 0}, {2, 1}, {1, 1}},	// east
	{{2, 0}, {3, 0}, {3, 1}, {2, 1}},	// north
	{{3, 0}, {0, 0}, {0, 1}, {3, 1}},	// west
	{{0, 1}, {1, 1}, {2, 1}, {3, 1}},	// top
	{{0, 0}, {3, 0}, {2, 0}, {1, 0}},	// bottom
};

constexpr unsigned index_capacity_step = 8192;

/// v minus v truncated toward zero.
double frac(double v)
{
	return v - std::trunc(v);
}

}

void geoclipmap::draw_from(const vector3t<double>& eye, bool mirrored, int above_water, double hidden_below)
{
	frustum f = frustum::from_opengl();
	glPushMatrix();
	if (mirrored)
		glScalef(1, 1, -1);
	f.translate(eye);
	set_viewerpos(eye);
	display(f, -eye, mirrored, above_water, hidden_below);
	glPopMatrix();
}

void geoclipmap::display(const frustum& viewfrustum, const vector3t<double>& view_delta, bool mirrored,
			 int above_water, double hidden_below) const
{
	if (mirrored)
		hidden_below = std::max(hidden_below, 0.0);
	if (wireframe)
		glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
	// The border seals are slivers whose winding depends on rounding: culled, they would
	// leave pixel holes along the level borders.
	const bool culling = glIsEnabled(GL_CULL_FACE);
	glDisable(GL_CULL_FACE);
	const unsigned pass = mirrored ? 1 : 0;
	const glsl_shader_setup& shader = *shaders[pass];
	const glsl_program& prog = shader.get_program();
	const shader_locations& loc = locations[pass];
	shader.use();

	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glTranslated(base_pos.x + view_delta.x, base_pos.y + view_delta.y, view_delta.z);
	const frustum f = mirrored ? viewfrustum.get_mirrored() : viewfrustum;
	prog.set_uniform(loc.above_water, above_water);

	struct binding
	{
		height_generator::texture_name tex;
		unsigned loc;
		unsigned unit;
	};
	const binding bindings[] = {
		{height_generator::tex_sand, loc.sand_texture, 4},
		{height_generator::tex_mud, loc.mud_texture, 5},
		{height_generator::tex_forest, loc.forest_texture, 6},
		{height_generator::tex_rock, loc.rock_texture, 7},
		{height_generator::tex_snow, loc.snow_texture, 8},
		{height_generator::tex_grass, loc.grass_texture, 9},
		{height_generator::tex_rock_brdf, loc.rock_brdf_texture, 10},
		{height_generator::tex_forest_brdf, loc.forest_brdf_texture, 11},
		{height_generator::tex_noise, loc.noise_texture, 12},
		{height_generator::tex_base, loc.base_texture, 3},
	};
	for (const binding& b : bindings)
		if (const texture* t = gen.get_texture(b.tex))
			prog.set_gl_texture(*t, b.loc, b.unit);

	for (size_t i = 0; i < levels.size(); ++i) {
		prog.set_uniform(loc.tex_stretch_factor, float(std::ldexp(gen.get_tex_stretch_factor(), -int(i))));
		prog.set_gl_texture(levels[i]->get_normal_texture(), loc.texnormal, 0);
		const texture& coarser = i + 1 < levels.size() ? levels[i + 1]->get_normal_texture() : *flat_normal_tex;
		prog.set_gl_texture(coarser, loc.texnormal_c, 1);
		levels[i]->display(f, mirrored, hidden_below);
	}

	glPopMatrix();
	if (culling)
		glEnable(GL_CULL_FACE);
	if (wireframe)
		glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void geoclipmap::level::display(const frustum& f, bool mirrored, double hidden_below) const
{
	const unsigned pass = mirrored ? 1 : 0;
	const glsl_program& prog = owner.shaders[pass]->get_program();
	const shader_locations& loc = owner.locations[pass];
	const int N = int(owner.buffer_side);

	const vector2t<int> sz = area_.size();
	prog.set_uniform(loc.xysize2, vector2t<float>(float((sz.x - 1.1) / 2), float((sz.y - 1.1) / 2)));
	prog.set_uniform(loc.L_l_rcp, float(1.0 / spacing));
	prog.set_uniform(loc.texcshift,
			 vector2t<float>(float(frac(owner.base_pos.x / (N * spacing)) + 0.5 / N),
					 float(frac(owner.base_pos.y / (N * spacing)) + 0.5 / N)));
	prog.set_uniform(loc.texcshift2,
			 vector2t<float>(float(frac(owner.base_pos.x / (2 * N * spacing)) + 0.5 / N),
					 float(frac(owner.base_pos.y / (2 * N * spacing)) + 0.5 / N)));

	std::vector<uint32_t>& list = owner.scratch_indices;
	unsigned n = 0;
	const auto patch = [&](const vector2t<int>& bl, const vector2t<int>& size, const vector2t<int>& start) {
		n = generate_indices(f, list, n, bl, size, start, hidden_below);
	};
	const int H = sz.y;
	if (inner_area.empty()) {
		patch(area_.bl, sz, buffer_offset);
	} else {
		// The ring around the finer level as four patches sharing their boundary samples.
		const area& a = area_;
		const area& in = inner_area;
		const vector2t<int>& o = buffer_offset;
		patch(a.bl, vector2t<int>(in.bl.x - a.bl.x + 1, H), o);
		patch(vector2t<int>(in.bl.x, a.bl.y), vector2t<int>(in.tr.x - in.bl.x + 1, in.bl.y - a.bl.y + 1),
		      vector2t<int>(o.x + in.bl.x - a.bl.x, o.y));
		patch(vector2t<int>(in.bl.x, in.tr.y), vector2t<int>(in.tr.x - in.bl.x + 1, a.tr.y - in.tr.y + 1),
		      vector2t<int>(o.x + in.bl.x - a.bl.x, o.y + in.tr.y - a.bl.y));
		patch(vector2t<int>(in.tr.x, a.bl.y), vector2t<int>(a.tr.x - in.tr.x + 1, H),
		      vector2t<int>(o.x + in.tr.x - a.bl.x, o.y));
	}
	n = generate_indices_T(list, n);
	if (outermost)
		n = generate_indices_horizgap(list, n);

	if (n > index_capacity) {
		index_capacity = (n + index_capacity_step - 1) / index_capacity_step * index_capacity_step;
		index_buffer.init_data(index_capacity * 4, nullptr, GL_STATIC_DRAW);
	}
	index_buffer.init_sub_data(0, n * 4, list.data());
	if (n < 4)
		return;

	vertex_buffer.bind();
	glVertexPointer(3, GL_FLOAT, 16, nullptr);
	glVertexAttribPointer(loc.z_c, 1, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(12));
	glEnableVertexAttribArray(loc.z_c);
	vertex_buffer.unbind();
	index_buffer.bind();
	const unsigned last_vertex = unsigned(N * N) - 1 + (outermost ? 8 : 0);
	glDrawRangeElements(GL_TRIANGLE_STRIP, 0, last_vertex, GLsizei(n - 1), GL_UNSIGNED_INT,
			    reinterpret_cast<const void*>(4));
	index_buffer.unbind();
	glDisableVertexAttribArray(loc.z_c);
}

unsigned geoclipmap::level::generate_indices(const frustum& f, std::vector<uint32_t>& buffer, unsigned idx,
					     const vector2t<int>& patch_bl, const vector2t<int>& patch_sz,
					     const vector2t<int>& buffer_start, double hidden_below) const
{
	if (patch_sz.x <= 1 || patch_sz.y <= 1)
		return idx;
	// The patch's box over the whole height range; the high sides one sample beyond the
	// last vertex.
	const double x[2] = {spacing * patch_bl.x, spacing * (patch_bl.x + patch_sz.x)};
	const double y[2] = {spacing * patch_bl.y, spacing * (patch_bl.y + patch_sz.y)};
	double h[2];
	owner.gen.get_min_max_height(h[0], h[1]);
	const vector2t<double> corner[4] = {{x[0], y[0]}, {x[1], y[0]}, {x[1], y[1]}, {x[0], y[1]}};

	vector2t<double> vmin(1e30, 1e30), vmax(-1e30, -1e30);
	if (h[0] - 0.5 < f.viewpos.z && f.viewpos.z < h[1] + 0.5) {
		vmin = vector2t<double>(f.viewpos.x, f.viewpos.y);
		vmax = vmin;
	}
	bool visible = false;
	for (const auto& face : geoidx) {
		polygon p;
		for (const auto& c : face)
			p.points.emplace_back(corner[c[0]].x, corner[c[0]].y, h[c[1]]);
		const polygon clipped = f.clip(p);
		if (clipped.size() < 3)
			continue;
		visible = true;
		for (const auto& q : clipped.points) {
			vmin = vmin.min(vector2t<double>(q.x, q.y));
			vmax = vmax.max(vector2t<double>(q.x, q.y));
		}
	}
	if (!visible)
		return idx;

	const vector2t<int> s(int(std::floor(vmin.x / spacing)), int(std::floor(vmin.y / spacing)));
	const vector2t<int> e(int(vmax.x / spacing + 1), int(vmax.y / spacing + 1));
	const vector2t<int> start(std::max(s.x, patch_bl.x), std::max(s.y, patch_bl.y));
	const int nx = std::min(patch_bl.x + patch_sz.x - start.x, e.x - s.x + 1);
	if (nx <= 1)
		return idx;
	const int ny = std::min(patch_bl.y + patch_sz.y - start.y, e.y - s.y + 1);
	if (ny <= 1)
		return idx;

	// Blocks of 16 x 16 quads; neighbouring blocks share a row or column of samples. Each is
	// checked against the frustum over its own heights: the patch's box above spans the
	// whole terrain's, from the sea floor to the hill tops, and keeps nearly all of a level
	// in a view across the sea.
	const vector2t<int> b = buffer_start + (start - patch_bl);
	for (int kr = 0; kr < (ny + 15) / 16; ++kr) {
		const int rr = ny - 16 * kr;
		for (int k = 0; k < (nx + 15) / 16; ++k) {
			const int r = nx - 16 * k;
			const vector2t<int> size(std::min(r, 17), std::min(rr, 17));
			const vector2t<int> first(start.x + nx - r, start.y + ny - rr);	// in samples
			const vector2t<float> h = height_range(b + (first - start), size);
			if (h.y < hidden_below)
				continue;
			const vector3t<double> lo(spacing * first.x, spacing * first.y, h.x);
			const vector3t<double> hi(spacing * (first.x + size.x - 1), spacing * (first.y + size.y - 1), h.y);
			if (f.box_outside(lo, hi))
				continue;
			idx = generate_indices2(buffer, idx, size, b + (first - start));
		}
	}
	return idx;
}

vector2t<float> geoclipmap::level::height_range(const vector2t<int>& start, const vector2t<int>& size) const
{
	const unsigned N = owner.buffer_side;
	vector2t<float> h(std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest());
	for (int r = 0; r < size.y; ++r) {
		const vector2t<float>* row = heights.data() + size_t(wrap(start.y + r)) * N;
		for (int c = 0; c < size.x; ++c) {
			const vector2t<float>& v = row[wrap(start.x + c)];
			h.x = std::min(h.x, v.x);
			h.y = std::max(h.y, v.y);
		}
	}
	return h;
}

unsigned geoclipmap::level::generate_indices2(std::vector<uint32_t>& buffer, unsigned idx, const vector2t<int>& size,
					      const vector2t<int>& start) const
{
	const unsigned N = owner.buffer_side;
	for (int r = 0; r + 1 < size.y; ++r) {
		const unsigned a = unsigned(wrap(start.y + r));
		const unsigned u = unsigned(wrap(int(a) + 1));
		// A repeated index at both ends of a row joins the rows into one strip.
		idx = put(buffer, idx, u * N + unsigned(wrap(start.x)));
		for (int c = 0; c < size.x; ++c) {
			const unsigned x = unsigned(wrap(start.x + c));
			idx = put(buffer, idx, u * N + x);
			idx = put(buffer, idx, a * N + x);
		}
		idx = put(buffer, idx, a * N + unsigned(wrap(start.x + size.x - 1)));
	}
	return idx;
}

unsigned geoclipmap::level::generate_indices_T(std::vector<uint32_t>& buffer, unsigned idx) const
{
	if (owner.quads_per_side <= 1)
		return idx;
	const unsigned n = owner.quads_per_side / 2;
	const unsigned N = owner.buffer_side;
	auto v = [&](int x, int y) { return uint32_t(unsigned(wrap(y)) * N + unsigned(wrap(x))); };
	int x = buffer_offset.x, y = buffer_offset.y;
	// Up the left side, east along the top, down the right side, west along the bottom: one
	// triangle through each three consecutive border samples, the rest degenerate.
	const int steps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
	for (const auto& d : steps)
		for (unsigned i = 0; i < n; ++i) {
			idx = put(buffer, idx, v(x, y));
			idx = put(buffer, idx, v(x, y));
			idx = put(buffer, idx, v(x + d[0], y + d[1]));
			idx = put(buffer, idx, v(x + 2 * d[0], y + 2 * d[1]));
			x += 2 * d[0];
			y += 2 * d[1];
		}
	return idx;
}

unsigned geoclipmap::level::generate_indices_horizgap(std::vector<uint32_t>& buffer, unsigned idx) const
{
	const unsigned N = owner.buffer_side;
	const uint32_t R0 = N * N;	// ring records: SW, S, SE, E, NE, N, NW, W
	auto R = [&](unsigned i) { return R0 + i; };
	// A sample of this level's area by its sample coordinates.
	auto sample = [&](int sx, int sy) {
		return uint32_t(unsigned(wrap(buffer_offset.y + sy - area_.bl.y)) * N
				+ unsigned(wrap(buffer_offset.x + sx - area_.bl.x)));
	};
	const area& a = area_;
	const uint32_t BL = sample(a.bl.x, a.bl.y), BR = sample(a.tr.x, a.bl.y);
	const uint32_t TL = sample(a.bl.x, a.tr.y), TR = sample(a.tr.x, a.tr.y);

	idx = put(buffer, idx, idx > 0 ? buffer[idx - 1] : R(2));
	for (uint32_t i : {R(2), R(2), R(2), BR})
		idx = put(buffer, idx, i);
	if (a.tr.x - a.bl.x + 1 > 2) {
		for (int x = a.tr.x - 2; x >= a.bl.x; x -= 2) {
			idx = put(buffer, idx, R(1));
			idx = put(buffer, idx, sample(x, a.bl.y));
		}
		idx = put(buffer, idx, R(0));
		idx = put(buffer, idx, BL);
		for (int y = a.bl.y + 2; y <= a.tr.y; y += 2) {
			idx = put(buffer, idx, R(7));
			idx = put(buffer, idx, sample(a.bl.x, y));
		}
		idx = put(buffer, idx, R(6));
		idx = put(buffer, idx, TL);
		for (int x = a.bl.x + 2; x <= a.tr.x; x += 2) {
			idx = put(buffer, idx, R(5));
			idx = put(buffer, idx, sample(x, a.tr.y));
		}
		idx = put(buffer, idx, R(4));
		idx = put(buffer, idx, TR);
		for (int y = a.tr.y - 2; y >= a.bl.y; y -= 2) {
			idx = put(buffer, idx, R(3));
			idx = put(buffer, idx, sample(a.tr.x, y));
		}
	} else {
		for (uint32_t i : {R(0), BL, R(6), TL, R(4), TR})
			idx = put(buffer, idx, i);
	}
	return put(buffer, idx, R(2));
}
