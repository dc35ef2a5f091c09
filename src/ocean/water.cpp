#include "ocean/water.h"

#include "foundation/datadirs.h"
#include "render/framebufferobject.h"
#include "render/shader.h"
#include "render/system.h"
#include "render/texture.h"
#include "resources/global_data.h"

#include <algorithm>
#include <cmath>

namespace {

/// Side of the foam-amount render target and of the hull foam texture, texels.
constexpr unsigned foam_amount_size = 256;
constexpr unsigned hull_foam_size = 256;
/// The hull foam disc: solid to this radius, fading out to the texture's edge (texels).
constexpr int hull_foam_solid_radius = 96;
constexpr int hull_foam_outer_radius = 128;
/// The innermost level is drawn as this many blocks per side (fewer for a coarse detail),
/// so that what lies out of view, half of it or more, is not drawn.
constexpr unsigned inner_blocks_wanted = 8;
/// The rings' edge patches are drawn in this many pieces along the hole: a view looking past
/// a ring's side sees little of the long patch there.
constexpr unsigned edge_parts_wanted = 8;

/// The shaders' program and its uniforms, looked up with the program in use.
template <class L>
void look_up(const glsl_shader_setup& s, L& loc, bool above)
{
	s.use();
	const glsl_program& p = s.get_program();
	loc.noise_xform_0 = p.get_uniform_location("noise_xform_0");
	loc.noise_xform_1 = p.get_uniform_location("noise_xform_1");
	loc.viewpos = p.get_uniform_location("viewpos");
	loc.upwelltop = p.get_uniform_location("upwelltop");
	loc.upwellbot = p.get_uniform_location("upwellbot");
	loc.upwelltopbot = p.get_uniform_location("upwelltopbot");
	loc.tex_normal = p.get_uniform_location("tex_normal");
	if (!above)
		return;
	loc.reflection_mvp = p.get_uniform_location("reflection_mvp");
	loc.tex_reflection = p.get_uniform_location("tex_reflection");
	loc.tex_foam = p.get_uniform_location("tex_foam");
	loc.tex_foamamount = p.get_uniform_location("tex_foamamount");
	loc.foam_transform = p.get_uniform_location("foam_transform");
	loc.reflection_transform = p.get_uniform_location("reflection_transform");
	loc.reflection_area = p.get_uniform_location("reflection_area");
	loc.light_dir = p.get_uniform_location("light_dir");
}

std::unique_ptr<texture> texture_file(const std::string& name)
{
	return std::make_unique<texture>(get_texture_dir() + name, texture::LINEAR, texture::REPEAT, false, 1.0f, false,
					 GL_TEXTURE_2D);
}

}

water::water(double time, std::uint32_t seed) : water(time, water_settings::from_cfg(), seed)
{
}

water::water(double time, const water_settings& s, std::uint32_t seed)
	: mytime(time), settings((s.check(), s)), waves(settings, seed), use_hqsfx(settings.use_hqsfx),
	  detail(settings.detail()), nr_of_levels(waves.get_resolution_shift() - 2),
	  inner_blocks_per_side(std::min(inner_blocks_wanted, detail)), edge_parts(std::min(edge_parts_wanted, detail / 2))
{
	// The two noise layers drift with periods that fit this tile: L * sqrt(29) / 16 for
	// the drift (2, 5) / 16 and 5 L / 32 for (-0.1, 0.075).
	const double tile = settings.wavetile_length;
	noise_period[0] = tile * 0.125 * 5.385164807134504 * 0.5;
	noise_period[1] = tile * 0.03125 * 5;

	// index lists of the clipmap
	patches.push_back(new geoclipmap_patch(detail, 0, border_none, 0, 0, detail, detail));
	edge_piece_first.push_back(-1);
	for (unsigned l = 1; l < nr_of_levels; ++l)
		for (int dy = -1; dy <= 1; ++dy)
			for (int dx = -1; dx <= 1; ++dx) {
				const std::vector<clipmap_indices> ring = clipmap_ring(detail, l, dx, dy);
				for (unsigned k = 0; k < ring.size(); ++k) {
					patches.push_back(new geoclipmap_patch(ring[k]));
					const bool edge = clipmap_edge_patch(k);
					edge_piece_first.push_back(edge ? int(edge_pieces.size()) : -1);
					if (edge)
						for (const clipmap_indices& p : clipmap_edge_pieces(detail, l, dx, dy, k, edge_parts))
							edge_pieces.push_back(new geoclipmap_patch(p));
				}
			}
	for (unsigned b : {1u, 2u, 4u, 8u}) {
		patches.push_back(new geoclipmap_patch(detail, nr_of_levels - 1, b));
		edge_piece_first.push_back(-1);
	}
	for (const clipmap_indices& b : clipmap_blocks(detail, inner_blocks_per_side))
		inner_blocks.push_back(new geoclipmap_patch(b));

	// reflection target: screen-sized, halved without high quality
	const class system& sys = system::instance();
	unsigned w = std::min(sys.get_res_x(), texture::get_max_size());
	unsigned h = std::min(sys.get_res_y(), texture::get_max_size());
	if (!use_hqsfx) {
		w /= 2;
		h /= 2;
	}
	if (!texture::size_non_power_two()) {
		w = texture::next_power_of_two(w);
		h = texture::next_power_of_two(h);
	}
	reflectiontex = std::make_unique<texture>(w, h, GL_RGB, texture::LINEAR, texture::CLAMP, true);
	reflection_used[0] = reflectiontex->get_width();
	reflection_used[1] = reflectiontex->get_height();

	const std::string shaders = get_data_dir() + "shaders/";
	glsl_water = std::make_unique<glsl_shader_setup>(shaders + "water.vshader", shaders + "water.fshader");
	glsl_under_water =
		std::make_unique<glsl_shader_setup>(shaders + "under_water.vshader", shaders + "under_water.fshader");
	look_up(*glsl_water, loc_w, true);
	vattr_aof_index = glsl_water->get_program().get_vertex_attrib_index("amount_of_foam");
	look_up(*glsl_under_water, loc_uw, false);
	glsl_shader_setup::use_fixed();

	foamtex = texture_file("foam.png");
	amount_of_foam_tex = std::make_unique<texture>(foam_amount_size, foam_amount_size, GL_RGB, texture::LINEAR,
						       texture::CLAMP, true);
	foamamounttrail_tex = texture_file("foamamounttrail.png");
	if (framebufferobject::supported()) {
		reflection_fbo = std::make_unique<framebufferobject>(*reflectiontex, true);
		amount_of_foam_fbo = std::make_unique<framebufferobject>(*amount_of_foam_tex, false);
	}
	foamperimetertex = std::make_unique<texture>(hull_foam_pixels(), hull_foam_size, hull_foam_size,
						     GL_LUMINANCE_ALPHA, texture::LINEAR, texture::CLAMP);
	add_loading_screen("water maps inited");

	waves.compute_phases();
	add_loading_screen("water height data computed");
	waves.compute_amount_of_foam();
	wave_extent = clipmap_wave_bounds(waves.get_phases());
	add_loading_screen("water created");
	set_time(mytime);
}

water::~water() = default;

std::vector<uint8_t> water::hull_foam_pixels()
{
	std::vector<uint8_t> pixels(2 * hull_foam_size * hull_foam_size);
	for (unsigned y = 0; y < hull_foam_size; ++y)
		for (unsigned x = 0; x < hull_foam_size; ++x) {
			const double dx = x - 127.5, dy = y - 127.5;
			const int d = int(std::sqrt(dx * dx + dy * dy));
			int alpha = 0;
			if (d < hull_foam_solid_radius)
				alpha = 255;
			else if (d < hull_foam_outer_radius)
				alpha = 255 * (hull_foam_outer_radius - d) / (hull_foam_outer_radius - hull_foam_solid_radius);
			pixels[2 * (y * hull_foam_size + x)] = 255;
			pixels[2 * (y * hull_foam_size + x) + 1] = uint8_t(alpha);
		}
	return pixels;
}

void water::set_time(double t)
{
	mytime = t;
	// The flag is cleared only by display(): the vertex data must follow every phase change,
	// however many times the time is set between two frames.
	if (waves.select_phase(t)) {
		phase_changed = true;
		generate_subdetail_texture();
	}
}

void water::generate_subdetail_texture()
{
	const water_phases::wavetile_phase::mipmap_level& l0 = waves.get_current_phase()->levels[0];
	const unsigned r = l0.resolution;
	const std::vector<uint8_t> bytes(l0.normal_bytes.begin(), l0.normal_bytes.end());
	if (!waveshades_normalmap) {
		waveshades_normalmap =
			std::make_unique<texture>(bytes, r, r, GL_RGB, texture::LINEAR_MIPMAP_LINEAR, texture::REPEAT);
		return;
	}
	waveshades_normalmap->sub_image(0, 0, r, r, bytes, GL_RGB);
	// Replacing level 0 leaves the smaller levels at the first phase's normals; rebuild them
	// where the GL can.
	if (glGenerateMipmapEXT)
		glGenerateMipmapEXT(GL_TEXTURE_2D);
}

void water::set_refraction_color(const colorf& light)
{
	const auto luminance = [](const colorf& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
	if (std::abs(luminance(light) - luminance(last_light_color)) * 128 < 1)
		return;
	last_light_color = light;
	// The sea's colour near the surface (top) and in the depth (bottom), lit by the light.
	const vector3t<float> bottom(light.r * 0.11372549831867218f, light.g * 0.2196078598499298f,
				     light.b * 0.35686275362968445f);
	const vector3t<float> top(light.r * 0.19215688109397888f, light.g * 0.32549020648002625f,
				  light.b * 0.3686274588108063f);
	for (const auto& [setup, loc] : {std::pair{glsl_water.get(), &loc_w}, std::pair{glsl_under_water.get(), &loc_uw}}) {
		setup->use();
		const glsl_program& p = setup->get_program();
		p.set_uniform(loc->upwelltop, top);
		p.set_uniform(loc->upwellbot, bottom);
		p.set_uniform(loc->upwelltopbot, top - bottom);
	}
}

float water::exact_fresnel(float x)
{
	const float a = 1 + x, a2 = a * a, a4 = a2 * a2;
	return 1 / (a4 * a4);
}
