// The drawing side of the particles: the shared texture set (generated smoke, spray and fire,
// explosion frames, splashes, fireworks and marker pictures) with the atlas of the quad
// pictures, its generators, and drawing a list of particles far to near as quads facing the
// viewer, batched through the atlas (a draw call per quad cost more than the quads' pixels).
#include "ocean/particle.h"

#include "render/primitives.h"
#include "render/shader.h"
#include "render/texture.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "math/matrix4.h"
#include "math/rnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr unsigned puff_size = 64;		// smoke, spray and fire pictures, texels
constexpr unsigned smoke_first_level = 2;	// coarsest noise: 4 x 4 cells
/// Noise values up to this are clear air; above it the puff grows opaque.
constexpr unsigned smoke_clear_limit = 63;
/// Steps of the fire before the first frame, so the flames have risen.
constexpr unsigned fire_warm_up_steps = 128;
/// Fireworks: the burst begins at this life; line and flare batches.
constexpr double fireworks_burst_life = 0.666;
constexpr unsigned spark_segments = 8;
constexpr float flare_point_size = 4.0f;

/// The coarsest mipmap level (0 .. particle::atlas_levels - 1) that a quad's picture of
/// tw x th texels may be filtered from: d runs from the camera to the quad's centre, the quad
/// spans w2 to either side along a horizontal axis square to d and bottom .. top along y,
/// focal_px is the projection's pixels per radian. Seen along a ray, the quad's plane is
/// foreshortened at most by the cosine between its normal and the ray, which the shares of
/// the ray along x and y bound from below; a pixel spans at most 1 / focal_px radians. So
/// every direction on the quad keeps at least the pixels per metre found here, and the level
/// of detail is at most the one found; trilinear filtering reads the next level too.
unsigned quad_level(const vector3t<double>& d, const vector3t<double>& y, double w2, double bottom, double top,
		    double focal_px, double tw, double th)
{
	const double dist = d.length(), reach = std::hypot(w2, std::max(std::abs(bottom), std::abs(top)));
	const double nearest = dist - reach, farthest = dist + reach;
	if (!(nearest > 0) || !(w2 > 0) || !(top > bottom))
		return particle::atlas_levels - 1;
	const double along_x = w2 / nearest;
	const double y_along_d = std::abs(y.x * d.x + y.y * d.y + y.z * d.z);
	const double along_y = (y_along_d + std::max(std::abs(bottom), std::abs(top))) / nearest;
	const double facing2 = 1 - along_x * along_x - along_y * along_y;
	if (!(facing2 > 0))
		return particle::atlas_levels - 1;
	const double px_per_m = focal_px * std::sqrt(facing2) / farthest;
	const double lod = std::log2(std::max(tw / (2 * w2), th / (top - bottom)) / px_per_m);
	if (!(lod < particle::atlas_levels - 2.0))
		return particle::atlas_levels - 1;
	return lod < 0.0 ? 0u : unsigned(std::floor(lod) + 1.0);
}

/// The colour of the fire at heat 0..255, between keys at every 32.
std::array<std::array<std::uint8_t, 4>, 256> fire_palette()
{
	static const std::uint8_t keys[9][4] = {
		{0, 0, 0, 0},	       {255, 128, 32, 16},  {255, 128, 32, 32}, {255, 0, 0, 64},     {255, 64, 32, 128},
		{255, 160, 16, 160}, {255, 255, 0, 192}, {255, 255, 64, 192}, {255, 255, 255, 255},
	};
	std::array<std::array<std::uint8_t, 4>, 256> p{};
	for (unsigned h = 1; h < 256; ++h) {
		const unsigned k = h / 32;
		const float f = float(h % 32) / 32.0f;
		for (unsigned c = 0; c < 4; ++c)
			p[h][c] = std::uint8_t((1.0f - f) * keys[k][c] + f * keys[k + 1][c]);
	}
	return p;
}

/// A unit vector, or the fallback where there is no direction to speak of.
vector3t<double> normal_or(const vector3t<double>& v, const vector3t<double>& fallback)
{
	const double l = v.length();
	return l > 0.0 ? v * (1.0 / l) : fallback;
}

std::unique_ptr<texture> picture(const std::string& filename, texture::clamping_mode clamping)
{
	return std::make_unique<texture>(filename, texture::LINEAR, clamping, false, 1.0f, false, GL_TEXTURE_2D);
}

std::unique_ptr<texture> from_pixels(const std::vector<std::uint8_t>& pixels, int format,
				     texture::mapping_mode mapping)
{
	return std::make_unique<texture>(pixels, puff_size, puff_size, format, mapping, texture::CLAMP, false, 1.0f,
					 GL_TEXTURE_2D);
}

/// Frees every texture of the set.
void free_texture_set()
{
	for (auto& t : particle::tex_smoke)
		t.reset();
	particle::tex_spray.reset();
	for (auto& t : particle::tex_fire)
		t.reset();
	for (auto& t : particle::explosionbig)
		t.reset();
	for (auto& t : particle::explosionsml)
		t.reset();
	for (auto& t : particle::watersplashes)
		t.reset();
	particle::tex_fireworks.reset();
	particle::tex_fireworks_flare.reset();
	particle::tex_marker.reset();
	particle::atlas.reset();
	particle::atlas_map.clear();
}

// The atlas: each picture in a cell of its own with a gutter of its edge texels repeated, so
// that filtering and the first mipmap levels see what clamping to the picture's edge would.
// Cells start on multiples of the gutter width, so the mipmap levels up to the gutter's
// (16 -> 1 texel at level 4) never mix two cells.
constexpr unsigned atlas_gutter = 16;			// texels
constexpr int atlas_max_level = 4;			// log2(atlas_gutter)
constexpr unsigned atlas_width = 2048;			// texels
static_assert(particle::atlas_levels == atlas_max_level + 1);

void build_atlas()
{
	std::vector<const texture*> set;
	for (const auto& t : particle::tex_smoke)
		set.push_back(t.get());
	set.push_back(particle::tex_spray.get());
	for (const auto& t : particle::tex_fire)
		set.push_back(t.get());
	for (const auto& t : particle::explosionbig)
		set.push_back(t.get());
	set.push_back(particle::tex_marker.get());

	struct picture_texels
	{
		const texture* tex;
		unsigned w, h, x, y;	// size, and where it goes
		std::vector<std::uint8_t> rgba;
	};
	std::vector<picture_texels> pics;
	GLint pack = 4;
	glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	for (const texture* t : set) {
		// the whole storage: quads map their texture coordinates 0..1 onto it
		t->set_gl_texture();
		GLint w = 0, h = 0;
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
		picture_texels p{t, unsigned(w), unsigned(h), 0, 0, {}};
		p.rgba.resize(size_t(w) * size_t(h) * 4);
		if (t->get_format() == GL_LUMINANCE_ALPHA) {
			// read as RGBA, luminance would come back as red only
			std::vector<std::uint8_t> la(size_t(w) * size_t(h) * 2);
			glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, la.data());
			for (size_t i = 0; i < la.size() / 2; ++i) {
				p.rgba[4 * i] = p.rgba[4 * i + 1] = p.rgba[4 * i + 2] = la[2 * i];
				p.rgba[4 * i + 3] = la[2 * i + 1];
			}
		} else {
			glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
		}
		pics.push_back(std::move(p));
	}
	glPixelStorei(GL_PACK_ALIGNMENT, pack);

	// rows of cells, tallest pictures first
	std::vector<picture_texels*> by_height;
	for (auto& p : pics)
		by_height.push_back(&p);
	std::stable_sort(by_height.begin(), by_height.end(),
			 [](const picture_texels* a, const picture_texels* b) { return a->h > b->h; });
	auto round_up = [](unsigned v) { return (v + atlas_gutter - 1) / atlas_gutter * atlas_gutter; };
	unsigned x = 0, y = 0, row_h = 0;
	for (picture_texels* p : by_height) {
		const unsigned cw = round_up(p->w) + 2 * atlas_gutter, ch = round_up(p->h) + 2 * atlas_gutter;
		if (cw > atlas_width)
			throw error("particle atlas: a picture of width " + std::to_string(p->w) + " does not fit");
		if (x + cw > atlas_width) {
			x = 0;
			y += row_h;
			row_h = 0;
		}
		p->x = x + atlas_gutter;
		p->y = y + atlas_gutter;
		x += cw;
		row_h = std::max(row_h, ch);
	}
	unsigned height = 1;	// a power of two: the mipmaps are built for that size
	while (height < y + row_h)
		height *= 2;

	std::vector<std::uint8_t> texels(size_t(atlas_width) * height * 4, 0);
	for (const picture_texels& p : pics) {
		for (unsigned ty = 0; ty < p.h + 2 * atlas_gutter; ++ty)
			for (unsigned tx = 0; tx < p.w + 2 * atlas_gutter; ++tx) {
				const unsigned sx = unsigned(std::clamp(int(tx) - int(atlas_gutter), 0, int(p.w) - 1));
				const unsigned sy = unsigned(std::clamp(int(ty) - int(atlas_gutter), 0, int(p.h) - 1));
				std::copy_n(&p.rgba[(size_t(sy) * p.w + sx) * 4], 4,
					    &texels[(size_t(p.y - atlas_gutter + ty) * atlas_width + p.x - atlas_gutter + tx) * 4]);
			}
		particle::atlas_map[p.tex] = {float(p.x) / atlas_width, float(p.y) / height,
					      float(p.x + p.w) / atlas_width, float(p.y + p.h) / height,
					      particle::find_visible_parts(p.rgba, p.w, p.h)};
	}
	particle::atlas = std::make_unique<texture>(texels, atlas_width, height, GL_RGBA, texture::LINEAR_MIPMAP_LINEAR,
						    texture::CLAMP, false, 1.0f, GL_TEXTURE_2D);
	// coarser levels would mix neighbouring cells
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, atlas_max_level);
}

void build_texture_set()
{
	for (unsigned i = 0; i < 256; ++i)
		particle::interpolate_func[i] = float(0.5 - 0.5 * std::cos(i * M_PI / 256));

	// smoke: fractal noise, clear where thin
	std::vector<std::uint8_t> puff(puff_size * puff_size * 2);
	for (auto& tex : particle::tex_smoke) {
		const std::vector<std::uint8_t> noise = particle::make_2d_perlin_noise(puff_size, smoke_first_level);
		for (unsigned i = 0; i < noise.size(); ++i) {
			puff[2 * i] = noise[i];
			puff[2 * i + 1] = noise[i] <= smoke_clear_limit ? 0 : std::uint8_t(noise[i] - smoke_clear_limit - 1);
		}
		tex = from_pixels(puff, GL_LUMINANCE_ALPHA, texture::LINEAR_MIPMAP_LINEAR);
	}
	// spray: white, in the shape of the last smoke puff
	for (unsigned i = 0; i < puff_size * puff_size; ++i)
		puff[2 * i] = 255;
	particle::tex_spray = from_pixels(puff, GL_LUMINANCE_ALPHA, texture::LINEAR_MIPMAP_LINEAR);

	// fire: a heat map rising and cooling, coloured by the palette; the two seed rows at the
	// bottom are not shown, the picture's top two rows are clear
	const auto palette = fire_palette();
	std::vector<std::uint8_t> heat(puff_size * puff_size, 0);
	for (unsigned i = 0; i < fire_warm_up_steps; ++i)
		heat = particle::compute_fire_frame(puff_size, heat);
	std::vector<std::uint8_t> rgba(puff_size * puff_size * 4, 0);
	const unsigned hidden = 2 * puff_size;
	for (auto& tex : particle::tex_fire) {
		for (unsigned i = 0; i + hidden < puff_size * puff_size; ++i)
			std::copy_n(palette[heat[i]].data(), 4, &rgba[(hidden + i) * 4]);
		tex = from_pixels(rgba, GL_RGBA, texture::LINEAR);
		heat = particle::compute_fire_frame(puff_size, heat);
	}

	const std::string texdir = get_texture_dir();
	char name[32];
	for (unsigned i = 0; i < particle::nr_of_explosion_frames; ++i) {
		std::snprintf(name, sizeof name, "exbg%04u.png", i + 1);
		particle::explosionbig[i] = picture(texdir + "explosion01/" + name, texture::CLAMP);
	}
	for (unsigned i = 0; i < particle::nr_of_explosion_frames; ++i) {
		std::snprintf(name, sizeof name, "exsm%04u.png", i + 1);
		particle::explosionsml[i] = picture(texdir + "explosion02/" + name, texture::CLAMP);
	}
	for (auto& t : particle::watersplashes)
		t = picture(texdir + "splash.png", texture::REPEAT);
	particle::tex_fireworks = picture(texdir + "fireworks.png", texture::CLAMP);
	particle::tex_fireworks_flare = picture(texdir + "fireworks_flare.png", texture::CLAMP);
	particle::tex_marker = picture(texdir + "marker.png", texture::CLAMP);
	build_atlas();
}

}

// ---- the texture set

void particle::init()
{
	if (init_count++ > 0)
		return;
	try {
		build_texture_set();
	} catch (...) {
		// leave nothing half built: the next init starts afresh
		free_texture_set();
		--init_count;
		throw;
	}
}

void particle::deinit()
{
	if (init_count == 0)
		return;
	if (--init_count == 0)
		free_texture_set();
}

// ---- generators

std::vector<std::uint8_t> particle::make_2d_smoothed_noise_map(unsigned s)
{
	std::vector<std::uint8_t> map(s * s);
	for (auto& v : map)
		v = std::uint8_t(rand15() & 0xff);
	// a zero border, two cells thick here and there
	auto at = [&](unsigned row, unsigned col) -> std::uint8_t& { return map[row * s + col]; };
	for (unsigned i = 0; i < s; ++i) {
		at(0, i) = 0;
		if (rand15() % 2 == 0 && s > 1)
			at(1, i) = 0;
		at(i, 0) = 0;
		if (rand15() % 2 == 0 && s > 1)
			at(i, 1) = 0;
		at(i, s - 1) = 0;
		if (rand15() % 2 == 0 && s > 1)
			at(i, s - 2) = 0;
		at(s - 1, i) = 0;
		if (rand15() % 2 == 0 && s > 1)
			at(s - 2, i) = 0;
	}
	std::vector<std::uint8_t> out(s * s);
	unsigned lo = 255, hi = 0;
	for (unsigned y = 0; y < s; ++y)
		for (unsigned x = 0; x < s; ++x) {
			auto m = [&](unsigned yy, unsigned xx) { return unsigned(map[(yy % s) * s + (xx % s)]); };
			const unsigned xl = x + s - 1, xr = x + 1, yu = y + s - 1, yd = y + 1;
			const unsigned v = m(y, x) / 4 + (m(y, xl) + m(y, xr) + m(yu, x) + m(yd, x)) / 8 +
					   (m(yu, xl) + m(yu, xr) + m(yd, xl) + m(yd, xr)) / 16;
			out[y * s + x] = std::uint8_t(v);
			lo = std::min(lo, v);
			hi = std::max(hi, v);
		}
	for (auto& v : out)
		v = std::uint8_t((v - lo) * 256 / (hi + 1 - lo));
	return out;
}

unsigned particle::interpolate_2d_map(const std::vector<std::uint8_t>& map, unsigned m, unsigned x, unsigned y,
				      unsigned s)
{
	// a map finer than the picture would leave no texels per cell
	const unsigned c = std::max(1u, s / m);
	const float fx = interpolate_func[(x % c) * 256 / c];
	const float fy = interpolate_func[(y % c) * 256 / c];
	const unsigned x0 = (x / c) & (m - 1), x1 = (x / c + 1) & (m - 1);
	const unsigned y0 = (y / c) & (m - 1), y1 = (y / c + 1) & (m - 1);
	return unsigned((1 - fx) * (1 - fy) * map[y0 * m + x0] + fx * (1 - fy) * map[y0 * m + x1] +
			fy * (1 - fx) * map[y1 * m + x0] + fx * fy * map[y1 * m + x1]);
}

std::vector<std::uint8_t> particle::make_2d_perlin_noise(unsigned s, unsigned l0)
{
	unsigned levels_top = 0;	// smallest L with 2^L >= s
	while ((1u << levels_top) < s)
		++levels_top;
	std::vector<std::vector<std::uint8_t>> levels;
	for (unsigned l = l0; l <= levels_top; ++l)
		levels.push_back(make_2d_smoothed_noise_map(1u << l));
	std::vector<std::uint8_t> out(s * s);
	for (unsigned y = 0; y < s; ++y)
		for (unsigned x = 0; x < s; ++x) {
			// 16.16 fixed point: level i weighs 1 / 2^(i + 1)
			unsigned sum = 0;
			for (unsigned i = 0; i < levels.size(); ++i)
				sum += (interpolate_2d_map(levels[i], 1u << (l0 + i), x, y, s) << 16) >> (i + 1);
			out[y * s + x] = std::uint8_t(sum >> 16);
		}
	return out;
}

std::vector<std::uint8_t> particle::compute_fire_frame(unsigned s, const std::vector<std::uint8_t>& prev)
{
	std::vector<std::uint8_t> next = prev;
	// heat rises toward row 0 and cools
	for (unsigned y = 0; y + 2 < s; ++y)
		for (unsigned x = 1; x + 1 < s; ++x) {
			unsigned sum = 0;
			for (unsigned yy = y; yy < y + 3; ++yy)
				for (unsigned xx = x - 1; xx <= x + 1; ++xx)
					sum += prev[yy * s + xx];
			const unsigned r = unsigned(rand15()) % 64;
			next[y * s + x] = sum < r ? 0 : std::uint8_t(((sum - r) * 28) >> 8);
		}
	// new embers in the bottom row and the one above, mostly in the middle half
	for (unsigned row : {s - 1, s - 2}) {
		for (unsigned i = 0; i < s / 4; ++i) {
			const unsigned col = i < 7 * s / 32 ? unsigned(rand15()) % (s / 2) + s / 4
							    : unsigned(rand15()) % (s - 2) + 1;
			next[row * s + col] = (rand15() & 3) == 0 ? 0 : std::uint8_t(200 + rand15() % 55);
		}
	}
	return next;
}

// ---- drawing

particle::visible_parts particle::find_visible_parts(const std::vector<std::uint8_t>& rgba, unsigned w, unsigned h)
{
	// The box of the texels that are not clear.
	int lo[2] = {int(w), int(h)}, hi[2] = {-1, -1};
	for (unsigned y = 0; y < h; ++y)
		for (unsigned x = 0; x < w; ++x)
			if (rgba[(size_t(y) * w + x) * 4 + 3] != 0) {
				lo[0] = std::min(lo[0], int(x));
				hi[0] = std::max(hi[0], int(x));
				lo[1] = std::min(lo[1], int(y));
				hi[1] = std::max(hi[1], int(y));
			}
	visible_parts parts{};
	if (hi[0] < 0)
		return parts;	// clear throughout: nothing to draw
	const unsigned size[2] = {w, h};
	std::array<float, 4> part{1, 1, 0, 0};
	for (unsigned l = 0; l < atlas_levels; ++l) {
		// Texel i of level l averages level-0 texels [i, i + 1) * 2^l (the cells are
		// aligned to the coarsest level's blocks); a linear look-up reads texel i at
		// positions within (i - 0.5, i + 1.5) texels of its level.
		const double block = double(1u << l);
		for (unsigned a = 0; a < 2; ++a) {
			const double first = std::floor(lo[a] / block), last = std::floor(hi[a] / block);
			const double from = block * (first - 0.5) / size[a], to = block * (last + 1.5) / size[a];
			part[a] = std::min(part[a], float(std::clamp(from, 0.0, 1.0)));
			part[a + 2] = std::max(part[a + 2], float(std::clamp(to, 0.0, 1.0)));
		}
		parts[l] = part;
	}
	return parts;
}

void particle::display_all(const std::vector<particle*>& pts, const vector3t<double>& viewpos, game& gm,
			   const colorf& light_color)
{
	glDepthMask(GL_FALSE);

	// the camera, relative to the viewer position that the model-view matrix is built around
	const matrix4 inv = matrix4::get_gl(GL_MODELVIEW_MATRIX).inverse();
	const vector3t<double> cam(inv.elem(0, 3), inv.elem(1, 3), inv.elem(2, 3));
	// Pixels per metre at one metre's distance, the smaller of the two screen axes: how far
	// down the mipmap levels a quad's picture is filtered.
	const matrix4 proj = matrix4::get_gl(GL_PROJECTION_MATRIX);
	GLint viewport[4] = {0, 0, 1, 1};
	glGetIntegerv(GL_VIEWPORT, viewport);
	const double focal_px =
		std::min(std::abs(proj.elem(0, 0)) * viewport[2], std::abs(proj.elem(1, 1)) * viewport[3]) / 2;

	struct particle_dist
	{
		const particle* p;
		double dist2;
		vector3t<double> d;
		bool operator<(const particle_dist& o) const { return dist2 > o.dist2; }
	};
	std::vector<particle_dist> order;
	order.reserve(pts.size());
	for (const particle* p : pts) {
		const vector3t<double> d = p->get_pos() - viewpos - cam;
		order.push_back({p, d.square_length(), d});
	}
	std::sort(order.begin(), order.end());	// farthest first

	// quads drawn from the atlas wait here, in order, until a particle that draws otherwise
	primitives batch(GL_QUADS, 0);
	batch.tex = atlas.get();
	auto flush = [&batch] {
		if (!batch.vertices.empty())
			batch.render();
		batch.vertices.clear();
		batch.colors.clear();
		batch.texcoords.clear();
	};
	const bool batched = draw_from_atlas && atlas;

	const vector3t<double> up(0, 0, 1);
	for (const particle_dist& pd : order) {
		const particle& part = *pd.p;
		const vector3t<double> v = -pd.d;	// toward the camera
		// straight above or below the camera the quad keeps the east-west axis
		const vector3t<double> x = normal_or(vector3t<double>(-v.y, v.x, 0), vector3t<double>(1, 0, 0));
		const vector3t<double> y = part.is_z_up() ? up : normal_or(v.cross(x), up);
		if (part.has_custom_rendering()) {
			flush();
			part.custom_display(viewpos, x, y);
			continue;
		}
		const double w2 = part.get_width() / 2, h = part.get_height();
		const double bottom = part.tex_centered() ? -h / 2 : 0.0, top = part.tex_centered() ? h / 2 : h;
		const vector3t<double> p = part.get_pos() - viewpos;
		colorf col(0, 0, 0, 1);
		const texture* tex = part.get_tex_and_col(gm, light_color, col);
		if (!tex)	// the set is not built
			continue;
		const vector3t<float> ll(p - x * w2 + y * bottom), lr(p + x * w2 + y * bottom);
		const vector3t<float> ur(p + x * w2 + y * top), ul(p - x * w2 + y * top);
		const auto in_atlas = batched ? atlas_map.find(tex) : atlas_map.end();
		if (in_atlas == atlas_map.end()) {
			flush();
			primitives::textured_quad(ll, lr, ur, ul, *tex, vector2t<float>(0, 1), vector2t<float>(1, 0), col)
				.render();
			continue;
		}
		// The texture's first row at the top of the quad, as drawn on its own. A picture clear
		// around its middle (smoke) is drawn only where it is not: the blended smoke of a
		// convoy is most of the particles' cost, and the clear texels change no pixel. The
		// part depends on the coarsest mipmap level the quad may be filtered from.
		const atlas_rect& r = in_atlas->second;
		const std::array<float, 4>& vis = r.visible[quad_level(pd.d, y, w2, bottom, top, focal_px,
									(r.u1 - r.u0) * atlas->get_width(),
									(r.v1 - r.v0) * atlas->get_height())];
		if (vis[2] <= vis[0] || vis[3] <= vis[1])
			continue;	// clear throughout
		const auto at = [&](float fx, float fy) {
			return vector3t<float>(p + x * (w2 * (2 * fx - 1)) + y * (top - (top - bottom) * fy));
		};
		const float u0 = r.u0 + (r.u1 - r.u0) * vis[0], u1 = r.u0 + (r.u1 - r.u0) * vis[2];
		const float v0 = r.v0 + (r.v1 - r.v0) * vis[1], v1 = r.v0 + (r.v1 - r.v0) * vis[3];
		batch.vertices.insert(batch.vertices.end(),
				      {at(vis[0], vis[3]), at(vis[2], vis[3]), at(vis[2], vis[1]), at(vis[0], vis[1])});
		batch.texcoords.insert(batch.texcoords.end(), {vector2t<float>(u0, v1), vector2t<float>(u1, v1),
							       vector2t<float>(u1, v0), vector2t<float>(u0, v0)});
		const color c(col);
		batch.colors.insert(batch.colors.end(), 4, c);
	}
	flush();

	glDepthMask(GL_TRUE);
}

void fireworks_particle::custom_display(const vector3t<double>& viewpos, const vector3t<double>& xaxis,
					const vector3t<double>& yaxis) const
{
	if (!tex_fireworks || !tex_fireworks_flare)
		return;
	const vector3t<double> p = position - viewpos;
	if (life > fireworks_burst_life) {
		// the rocket's trail, down to where it was at half its time since launch
		primitives trail(GL_LINES, 2, colorf(1, 1, 1, 1), *tex_fireworks);
		trail.vertices[0] = vector3t<float>(p);
		trail.texcoords[0] = vector2t<float>(1, 0.75f);
		trail.vertices[1] = vector3t<float>(float(p.x), float(p.y), float(get_z((1 + life) / 2) - viewpos.z));
		trail.texcoords[1] = vector2t<float>(0, 0.75f);
		trail.render();
		return;
	}

	// the burst: spreading while life is above 1/3, then fading out
	const double a = life > 1.0 / 3 ? 1.0 : 3 * life;
	const double r = life > 1.0 / 3 ? 1.0 - (3 * life - 1) * (3 * life - 1) : 1.0;
	const double shift = 2 - 3 * life;
	const double lm = 2.0 / 3 - (2.0 / 3 - life) / 2;
	primitives lines(GL_LINES, unsigned(sparks.size()) * spark_segments * 2, colorf(1, 1, 1, float(a)),
			 *tex_fireworks);
	unsigned n = 0;
	for (const vector2t<double>& s : sparks)
		for (unsigned j = 0; j < spark_segments; ++j)
			for (unsigned k = j; k <= j + 1; ++k) {
				const double f = double(k) / spark_segments;
				// the inner part of each spark trails along the heights of the burst's past
				const double lk = f * life + (1 - f) * lm;
				const vector3t<double> v = p + xaxis * (2 * s.x * r * f) + yaxis * (2 * s.y * r * f) +
							   vector3t<double>(0, 0, get_z(lk) - position.z);
				lines.vertices[n] = vector3t<float>(v);
				lines.texcoords[n] = vector2t<float>(float(1.5 * f - shift), 0.25f);
				++n;
			}
	lines.render();

	// a glint at each spark's tip; the built-in shader gives a point one texel of the flare,
	// so the points take its bright centre
	glEnable(GL_POINT_SPRITE);
	glPointSize(flare_point_size);
	glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
	primitives flares(GL_POINTS, unsigned(sparks.size()), colorf(1, 1, 1, float(a)), *tex_fireworks_flare);
	for (unsigned i = 0; i < sparks.size(); ++i) {
		flares.vertices[i] = vector3t<float>(p + xaxis * (2 * sparks[i].x * r) + yaxis * (2 * sparks[i].y * r));
		flares.texcoords[i] = vector2t<float>(0.5f, 0.5f);
	}
	flares.render();
	glPointSize(1.0f);
	glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_FALSE);
	glDisable(GL_POINT_SPRITE);
}
