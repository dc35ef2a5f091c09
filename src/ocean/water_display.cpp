// Drawing the water: the clipmap patches, the per-frame vertex data, the two programs'
// textures and uniforms, and the reflection pass.
#include "ocean/water.h"

#include "math/frustum.h"
#include "math/vector4.h"
#include "render/framebufferobject.h"
#include "render/shader.h"
#include "render/texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr GLsizei vertex_stride = clipmap_vertex_floats * sizeof(float);
/// The viewer must move this far (squared metres) before the vertices are rebuilt.
constexpr double redraw_distance_sq = 0.0001;
/// The foam texture repeats every this many metres.
constexpr float foam_tile_m = 32.0f;
/// The reflection pass clears to a dark sea blue.
constexpr float reflection_clear[4] = {0.0f, 0.0625f, 0.125f, 0.0f};
/// Drift directions of the two noise layers, per unit of their period.
const vector2t<float> noise_drift_0(0.023211917f, 0.058029793f);
const vector2t<float> noise_drift_1(-0.1f, 0.075f);
/// Repeats of the two noise layers per tile.
constexpr float noise_repeats_0 = 8.0f, noise_repeats_1 = 32.0f;

const void* buffer_offset(std::size_t bytes)
{
	return reinterpret_cast<const void*>(bytes);
}

}

// ---- patches

water::geoclipmap_patch::geoclipmap_patch(unsigned D, unsigned level, unsigned border, unsigned xo, unsigned yo,
					  unsigned columns, unsigned rows)
	: geoclipmap_patch(clipmap_strip(D, level, border, xo, yo, columns, rows))
{
}

water::geoclipmap_patch::geoclipmap_patch(unsigned D, unsigned level, unsigned border)
	: geoclipmap_patch(clipmap_fan(D, level, border))
{
}

water::geoclipmap_patch::geoclipmap_patch(const clipmap_indices& list)
	: min_vertex_index(list.min_index), max_vertex_index(list.max_index),
	  nr_of_indices(unsigned(list.indices.size())), fan(list.fan)
{
	index_buffer.init_data(unsigned(list.indices.size() * sizeof(uint32_t)), list.indices.data(), GL_STATIC_DRAW);
}

void water::geoclipmap_patch::render() const
{
	index_buffer.bind();
	glDrawRangeElements(fan ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP, min_vertex_index, max_vertex_index,
			    GLsizei(nr_of_indices), GL_UNSIGNED_INT, nullptr);
	index_buffer.unbind();
}

// ---- the reflection pass

void water::refltex_render_bind(unsigned view_w, unsigned view_h) const
{
	const unsigned tw = reflectiontex->get_width(), th = reflectiontex->get_height();
	// Only the frame buffer object can take a part: the copy from the screen takes it all.
	const bool part = reflection_fbo && view_w > 0 && view_h > 0 && (view_w < tw || view_h < th);
	reflection_used[0] = part ? std::min(view_w, tw) : tw;
	reflection_used[1] = part ? std::min(view_h, th) : th;
	if (reflection_fbo)
		reflection_fbo->bind();
	glViewport(0, 0, GLsizei(reflection_used[0]), GLsizei(reflection_used[1]));
	glClearColor(reflection_clear[0], reflection_clear[1], reflection_clear[2], reflection_clear[3]);
	if (part) {
		glScissor(0, 0, GLsizei(reflection_used[0]), GLsizei(reflection_used[1]));
		glEnable(GL_SCISSOR_TEST);
	}
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glDisable(GL_SCISSOR_TEST);
}

void water::refltex_render_unbind() const
{
	if (reflection_fbo) {
		reflection_fbo->unbind();
		return;
	}
	reflectiontex->set_gl_texture();
	glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, GLsizei(reflectiontex->get_width()),
			 GLsizei(reflectiontex->get_height()), 0);
}

// ---- drawing

void water::setup_textures(const matrix4t<double>& mvp, const vector2t<float>& in_tile, bool under_water) const
{
	const glsl_shader_setup& setup = under_water ? *glsl_under_water : *glsl_water;
	const locations& loc = under_water ? loc_uw : loc_w;
	setup.use();
	const glsl_program& p = setup.get_program();
	if (!under_water) {
		p.set_gl_texture(*foamtex, loc.tex_foam, 2);
		p.set_gl_texture(*amount_of_foam_tex, loc.tex_foamamount, 3);
	}
	const float tile = settings.wavetile_length;
	const float a = float(mytime - noise_period[0] * std::trunc(mytime / noise_period[0]));
	const float b = float(mytime - noise_period[1] * std::trunc(mytime / noise_period[1]));
	p.set_uniform(loc.noise_xform_0, vector3t<float>(noise_drift_0.x * a, noise_drift_0.y * a, noise_repeats_0 / tile));
	p.set_uniform(loc.noise_xform_1, vector3t<float>(noise_drift_1.x * b, noise_drift_1.y * b, noise_repeats_1 / tile));
	p.set_gl_texture(*waveshades_normalmap, loc.tex_normal, 0);
	if (under_water)
		return;
	const matrix4t<double> foam_transform =
		matrix4t<double>::scaling(vector3t<double>(1 / foam_tile_m, 1 / foam_tile_m, 1)) *
		matrix4t<double>::translation(vector3t<double>(in_tile.x, in_tile.y, 0));
	p.set_uniform(loc.foam_transform, foam_transform);
	p.set_gl_texture(*reflectiontex, loc.tex_reflection, 1);
	// Light 0's direction in the world, the same for every fragment: worked out once here
	// rather than by each fragment of a third of the screen.
	GLfloat light[4];
	glGetLightfv(GL_LIGHT0, GL_POSITION, light);
	const vector4t<double> l = matrix4t<double>::get_gl(GL_MODELVIEW_MATRIX).inverse() *
				   vector4t<double>(light[0], light[1], light[2], light[3]);
	const vector3t<double> dir(l.x, l.y, l.z);
	const double len = dir.length();
	p.set_uniform(loc.light_dir, vector3t<float>(len > 0 ? dir * (1.0 / len) : vector3t<double>(0, 0, 1)));
	// clip space to texture space of the reflection (and of the foam-amount target)
	const matrix4t<double> reflection_transform = matrix4t<double>::translation(vector3t<double>(0.5, 0.5, 0)) *
						      matrix4t<double>::scaling(vector3t<double>(0.5, 0.5, 1)) * mvp;
	p.set_uniform(loc.reflection_transform, reflection_transform);
	// The part of the reflection texture drawn, and the farthest coordinates to read within it
	// (half a texel in): what lies beyond belongs to another view's reflection.
	const float rw = float(reflectiontex->get_width()), rh = float(reflectiontex->get_height());
	p.set_uniform(loc.reflection_area, vector4t<float>(float(reflection_used[0]) / rw, float(reflection_used[1]) / rh,
							   (float(reflection_used[0]) - 0.5f) / rw,
							   (float(reflection_used[1]) - 0.5f) / rh));
	if (use_hqsfx)
		p.set_uniform(loc.reflection_mvp, reflection_transform);
}

void water::rebuild_vertices(const vector3t<double>& viewer, double max_view_dist) const
{
	clipmap_vertices(*waves.get_current_phase(), settings.wavetile_length, detail, nr_of_levels, viewer, max_view_dist,
			 vertex_data);
	vertices.init_data(unsigned(vertex_data.size() * sizeof(float)), vertex_data.data(), GL_STREAM_DRAW);
}

void water::display(const vector3t<double>& viewer, double max_view_dist, bool under_water) const
{
	const matrix4t<double> mvp =
		matrix4t<double>::get_gl(GL_PROJECTION_MATRIX) * matrix4t<double>::get_gl(GL_MODELVIEW_MATRIX);
	const vector2t<float> m = clipmap_viewer_in_tile(viewer, settings.wavetile_length);
	const glsl_shader_setup& setup = under_water ? *glsl_under_water : *glsl_water;
	setup.use();
	setup.get_program().set_uniform((under_water ? loc_uw : loc_w).viewpos, viewer);
	setup_textures(mvp, m, under_water);

	if (phase_changed || viewer.square_distance(last_draw_pos) > redraw_distance_sq)
		rebuild_vertices(viewer, max_view_dist);
	phase_changed = false;
	last_draw_pos = viewer;

	const frustum viewfrustum = frustum::from_opengl();
	vertices.bind();
	glVertexPointer(3, GL_FLOAT, vertex_stride, buffer_offset(0));
	glEnableClientState(GL_NORMAL_ARRAY);
	glNormalPointer(GL_FLOAT, vertex_stride, buffer_offset(3 * sizeof(float)));
	glVertexAttribPointer(vattr_aof_index, 1, GL_FLOAT, GL_FALSE, vertex_stride, buffer_offset(6 * sizeof(float)));
	glEnableVertexAttribArray(vattr_aof_index);
	vertices.unbind();
	// The surface faces up; from below it is seen from behind.
	if (under_water)
		glCullFace(GL_FRONT);

	// Patches are culled by the box their waves can fill over their rectangle at sea level:
	// a crest swaying out of the rectangle may still show at the picture's edge.
	const double z = -viewer.z;
	const double base_spacing = double(settings.wavetile_length) / waves.get_resolution();
	const std::vector<bool> blocks_seen =
		clipmap_blocks_seen(viewfrustum, wave_extent, m, z, base_spacing, detail, inner_blocks_per_side);
	for (size_t b = 0; b < inner_blocks.size(); ++b)
		if (blocks_seen[b])
			inner_blocks[b]->render();
	for (unsigned l = 1; l < nr_of_levels; ++l) {
		const clipmap_place place = clipmap_level_place(m, base_spacing * (1u << l), detail);
		const std::array<unsigned, 8> seen = clipmap_ring_seen(viewfrustum, wave_extent, place, m, z, edge_parts);
		for (unsigned k = 0; k < 8; ++k) {
			const unsigned entry = clipmap_ring_entry(l, place.variant_x, place.variant_y, k);
			const int first = edge_piece_first[entry];
			if (first < 0) {
				if (seen[k])
					patches[entry]->render();
				continue;
			}
			for (unsigned i = 0; i < edge_parts; ++i)
				if (seen[k] & (1u << i))
					edge_pieces[size_t(first) + i]->render();
		}
	}
	for (size_t f = patches.size() - 4; f < patches.size(); ++f)
		patches[f]->render();

	if (under_water)
		glCullFace(GL_BACK);
	glDisableClientState(GL_NORMAL_ARRAY);
	glDisableVertexAttribArray(vattr_aof_index);
	glActiveTexture(GL_TEXTURE0);
}
