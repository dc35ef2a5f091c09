/*
 * The constructor reads the configured mode into the static flags. Only when an effect is on does
 * it build a scene render target and, for each level k, a pass target and a blur target at the
 * window size shifted right by k. render2texture redirects drawing into the scene target, and
 * process ends that and runs bloom or hdr. Both effects switch to identity matrices and fill
 * pass_tex from the scene, then optionally blur every level through blur_tex and back. Finally
 * they draw one full-viewport quad with a composition shader that samples the four levels.
 */
#include "render/postprocessor.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "render/framebufferobject.h"
#include "render/system.h"
#include "render/texture.h"

#include <cstdio>

bool postprocessor::bloom_enabled = false;
bool postprocessor::hdr_enabled = false;
bool postprocessor::use_hqsfx = false;

namespace {

std::string shader_path(const char* name)
{
	return get_data_dir() + "shaders/" + name;
}

// The blur's three weights (they add up to 1) and its tap distance in texels of the level.
const vector3t<float> blur_coefficients(0.3125f, 0.375f, 0.3125f);
constexpr float blur_offset_texels = 1.2f;

} // namespace

postprocessor::postprocessor()
	: filter(shader_path("postp_null.vshader"), shader_path("postp_filter.fshader")),
	  combine(shader_path("postp_null.vshader"), shader_path("postp_combine.fshader")),
	  combine2(shader_path("postp_null.vshader"), shader_path("postp_combine2.fshader")),
	  highpass(shader_path("postp_null.vshader"), shader_path("postp_highpass.fshader"))
{
	// The elaborated "class" keyword makes the name refer to the class and not to the C library
	// function system.
	const class system& sys = system::instance();
	const unsigned w = sys.get_res_x(), h = sys.get_res_y();
	const cfg& config = cfg::instance();
	const int mode = config.geti("postprocessing");
	bloom_enabled = (mode == 1);
	hdr_enabled = (mode == 2);
	use_hqsfx = config.geti("sfx_quality") > 0;
	// Any other mode leaves both flags false, so no texture or target is made and every pointer
	// stays null.
	if (!bloom_enabled && !hdr_enabled)
		return;

	for (unsigned k = 0; k < nr_of_levels; ++k) {
		// A 1920 x 1080 window gives levels of 1920 x 1080, 960 x 540, 480 x 270 and 240 x 135.
		pass_tex[k] = std::make_unique<texture>(w >> k, h >> k, GL_RGB, texture::LINEAR, texture::CLAMP, true);
		blur_tex[k] = std::make_unique<texture>(w >> k, h >> k, GL_RGB, texture::LINEAR, texture::CLAMP, true);
		pass_fbo[k] = std::make_unique<framebufferobject>(*pass_tex[k], false);
		blur_fbo[k] = std::make_unique<framebufferobject>(*blur_tex[k], false);
	}
	// HDR keeps scene brightness above 1 in a half-float render target.
	scene_tex = std::make_unique<texture>(w, h, hdr_enabled ? GL_RGB16F_ARB : GL_RGB, texture::LINEAR,
					      texture::CLAMP, true);
	scene_fbo = std::make_unique<framebufferobject>(*scene_tex, true);
}

postprocessor::~postprocessor() = default;

void postprocessor::render2texture()
{
	// scene_fbo is null without an effect, so this flag test guards the dereference, and process
	// tests the same flags.
	if (bloom_enabled || hdr_enabled)
		scene_fbo->bind();
}

void postprocessor::process()
{
	if (!bloom_enabled && !hdr_enabled)
		return;
	scene_fbo->unbind();
	if (bloom_enabled)
		bloom();
	else
		hdr();
}

void postprocessor::render_quad()
{
	// The corners (-1, -1) to (1, 1) cover the viewport only under the identity matrices set by
	// do_2d. Texture coordinate (0, 0) lands on the lower left corner.
	glBegin(GL_QUADS);
	glTexCoord2f(0, 0);
	glVertex2f(-1, -1);
	glTexCoord2f(1, 0);
	glVertex2f(1, -1);
	glTexCoord2f(1, 1);
	glVertex2f(1, 1);
	glTexCoord2f(0, 1);
	glVertex2f(-1, 1);
	glEnd();
}

void postprocessor::do_2d()
{
	glMatrixMode(GL_PROJECTION);
	// Both matrices are pushed before they are reset, so undo_2d can restore the caller's state.
	// The mode is left at model-view, which is why undo_2d pops that matrix first.
	glPushMatrix();
	glLoadIdentity();
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
}

void postprocessor::undo_2d()
{
	glFlush();
	glPopMatrix();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
}

void postprocessor::downsample(const texture& source, unsigned first_level)
{
	const glsl_shader_setup& s = *glsl_shader_setup::default_tex;
	s.use();
	s.get_program().set_uniform(glsl_shader_setup::loc_t_color, colorf(1, 1, 1, 1));
	s.get_program().set_gl_texture(source, glsl_shader_setup::loc_t_tex, 0);
	// Each level samples the source directly, not the level above it. hdr passes 1 here so that
	// level 0 keeps its high-pass result.
	for (unsigned k = first_level; k < nr_of_levels; ++k) {
		pass_fbo[k]->bind();
		render_quad();
		pass_fbo[k]->unbind();
	}
}

void postprocessor::blur()
{
	// With "sfx_quality" at 0 the composition reads the plain down-sampled levels.
	if (!use_hqsfx)
		return;
	filter.use();
	const glsl_program& p = filter.get_program();
	p.set_uniform(p.get_uniform_location("source"), 0);
	p.set_uniform(p.get_uniform_location("coefficients"), blur_coefficients);
	const unsigned loc_x = p.get_uniform_location("offsetx"), loc_y = p.get_uniform_location("offsety");
	p.set_uniform(loc_y, 0.0f);
	p.set_uniform(loc_x, 0.0f);
	glActiveTexture(GL_TEXTURE0);
	for (unsigned k = 0; k < nr_of_levels; ++k) {
		// The offset is in texture coordinates. For a 960-wide level it is 1.2 / 960 = 0.00125.
		p.set_uniform(loc_x, blur_offset_texels / float(pass_tex[k]->get_width()));
		blur_fbo[k]->bind();
		pass_tex[k]->set_gl_texture();
		render_quad();
		blur_fbo[k]->unbind();
	}
	// Resetting x makes the second pass step only in y, and it writes back into pass_tex, where
	// bind_levels looks for the result.
	p.set_uniform(loc_x, 0.0f);
	for (unsigned k = 0; k < nr_of_levels; ++k) {
		p.set_uniform(loc_y, blur_offset_texels / float(pass_tex[k]->get_height()));
		pass_fbo[k]->bind();
		blur_tex[k]->set_gl_texture();
		render_quad();
		pass_fbo[k]->unbind();
	}
}

void postprocessor::bind_levels(const glsl_shader_setup& setup)
{
	const glsl_program& p = setup.get_program();
	p.set_uniform(p.get_uniform_location("bkgd"), colorf(0, 0, 0, 1));
	for (unsigned k = 0; k < nr_of_levels; ++k) {
		char name[16];
		// "Pass" plus up to ten digits plus the terminator fits in 16 bytes.
		std::snprintf(name, sizeof(name), "Pass%u", k);
		p.set_gl_texture(*pass_tex[k], p.get_uniform_location(name), k);
	}
}

void postprocessor::bloom()
{
	do_2d();
	downsample(*scene_tex, 0);
	blur();
	combine.use();
	bind_levels(combine);
	render_quad();
	undo_2d();
}

void postprocessor::hdr()
{
	do_2d();
	highpass.use();
	const glsl_program& hp = highpass.get_program();
	// The bright-pass fills level 0 at full size, and levels 1 to 3 are then reduced from it
	// rather than from the scene.
	hp.set_gl_texture(*scene_tex, hp.get_uniform_location("source"), 0);
	pass_fbo[0]->bind();
	render_quad();
	pass_fbo[0]->unbind();
	downsample(*pass_tex[0], 1);
	blur();
	combine2.use();
	bind_levels(combine2);
	const glsl_program& c2 = combine2.get_program();
	// The scene goes on unit 4, past the four units of the levels.
	c2.set_gl_texture(*scene_tex, c2.get_uniform_location("hipass"), 4);
	render_quad();
	undo_2d();
}
