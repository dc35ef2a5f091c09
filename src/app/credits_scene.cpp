#include "app/credits_scene.h"

#include "render/oglext.h"
#include "render/shader.h"
#include "render/system.h"
#include "render/texture.h"
#include "render/vertexbufferobject.h"

#include "foundation/datadirs.h"

#include "math/perlinnoise.h"
#include "math/rnd.h"
#include "math/tevMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const tevMath& tables() { return tevMath::instance(); }

/// r(n) = n / 32767: the game's draw in [0, 1].
double draw() { return rand15() / 32767.0; }

}

// ---- the view volume

bool box_in_view(const frustum& view, const vector3f& min, const vector3f& max)
{
	for (const plane_t<double>& pl : view.planes) {
		// the corner farthest along the plane's inward normal
		const vector3t<double> far(pl.N.x >= 0 ? max.x : min.x, pl.N.y >= 0 ? max.y : min.y,
					   pl.N.z >= 0 ? max.z : min.z);
		if (pl.distance(far) < 0)
			return false;
	}
	return true;
}

bool sphere_in_view(const frustum& view, const vector3f& centre, float radius)
{
	const vector3t<double> c(centre.x, centre.y, centre.z);
	for (const plane_t<double>& pl : view.planes)
		if (pl.distance(c) < -radius)
			return false;
	return true;
}

// ---- canyon

float canyon::terrace(float v)
{
	const float t = v / terrace_step;
	const float k = std::trunc(t);
	const float f = 2.0f * (t - k) - 1.0f;
	const double a = tables().arc_trig_func_interpolate(double(f) * f * f, 0);
	return float((k + a / M_PI + 0.5) * terrace_step);
}

std::vector<float> canyon::make_samples(unsigned w, unsigned h)
{
	if (h > w)
		throw std::invalid_argument("canyon: more rows than the noise map has");
	const std::vector<uint8_t> noise = perlinnoise(w, 4, w / 2).generate();
	std::vector<float> s(std::size_t(w) * h);
	for (std::size_t i = 0; i < s.size(); ++i)
		s[i] = terrace(float(noise[i]));
	return s;
}

std::vector<vector2f> canyon::make_texcoords(const std::vector<float>& samples, unsigned w, unsigned h)
{
	std::vector<vector2f> tc(std::size_t(w) * h);
	for (unsigned row = 0; row < h; ++row) {
		const double wave = tables().trig_func_interpolate(2880.0 * row / (h - 1), 0) / 32.0;
		for (unsigned col = 0; col < w; ++col) {
			const std::size_t i = std::size_t(row) * w + col;
			tc[i] = vector2f(float((double(col) / (w - 1) + wave) * 32.0), samples[i] / 256.0f);
		}
	}
	return tc;
}

canyon::canyon(unsigned w, unsigned h) : canyon(w, h, make_samples(w, h)) {}

canyon::canyon(unsigned w, unsigned h, std::vector<float> terraced) : width(w), height(h), samples(std::move(terraced))
{
	if (w < 2 || h < 2 || samples.size() != std::size_t(w) * h)
		throw std::invalid_argument("canyon: the samples do not fill w x h");
	mesh = std::make_unique<model::mesh>(w, h, samples, vector3f(2, 2, 0.5f), vector3f(0, 0, 0), "Heightfield");
	const std::string texdir = get_texture_dir();
	tex_sandrock = std::make_unique<texture>(texdir + "sandrock.png", texture::LINEAR_MIPMAP_LINEAR, texture::REPEAT);
	tex_noise = std::make_unique<texture>(perlinnoise(256, 2, 128).generate(), 256, 256, GL_LUMINANCE,
					      texture::LINEAR_MIPMAP_LINEAR, texture::REPEAT);
	tex_grass = std::make_unique<texture>(texdir + "grass.png", texture::LINEAR_MIPMAP_LINEAR, texture::REPEAT);
	// Noise and grass take their places from the world position, whose change from one pixel
	// to the next has no bound where a triangle is seen edge-on or the plain meets the sky:
	// the software renderer's anisotropic filter, fed such a footprint, can sample without
	// end. They are filtered plainly; the rock, on the mesh's own coordinates, keeps it.
	if (::system::instance().extension_supported("GL_EXT_texture_filter_anisotropic"))
		for (const texture* t : {tex_noise.get(), tex_grass.get()}) {
			glBindTexture(GL_TEXTURE_2D, t->get_opengl_name());
			glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
		}
	set_horizon({color(153, 153, 153)});
	shader = std::make_unique<glsl_shader_setup>(get_data_dir() + "shaders/sandrock.vshader",
						     get_data_dir() + "shaders/sandrock.fshader");
	material = std::make_unique<canyon_material>(*this);
	mesh->mymaterial = material.get();
	mesh->texcoords = make_texcoords(samples, w, h);
	// The strip in chunks, so that the parts out of view can be left out.
	chunked_triangles ct = make_chunks(mesh->vertices, w, h);
	mesh->indices = std::move(ct.indices);
	chunks = std::move(ct.chunks);
	mesh->compile();
	shader->use();
	const glsl_program& p = shader->get_program();
	loc_sandrock = p.get_uniform_location("texsandrock");
	loc_noise = p.get_uniform_location("texnoise");
	loc_grass = p.get_uniform_location("texgrass");
	loc_horizon = p.get_uniform_location("texhorizon");
	loc_viewpos = p.get_uniform_location("viewpos");
	// Fixed for the shader's life: set once here, not at every frame.
	p.set_uniform(p.get_uniform_location("plain_edge"), plain_edge);
	p.set_uniform(p.get_uniform_location("plain_reach"), plain_reach);
}

vector2f canyon::plain_place(const vector2f& p)
{
	// r / (1 + r / reach) rises with slope 1 at the edge and levels off towards reach.
	const float r = p.length();
	if (!(r > plain_edge))
		return p;
	const float beyond = r - plain_edge;
	return p * ((plain_edge + beyond / (1.0f + beyond / plain_reach)) / r);
}

void canyon::set_horizon(const std::vector<color>& ring)
{
	if (ring.empty())
		return;
	// Texel i covers the azimuths between colours i and i + 1, so it holds their mean and
	// the shader's azimuth (as a fraction of the circle) needs no offset.
	std::vector<uint8_t> rgb;
	rgb.reserve(3 * ring.size());
	for (std::size_t i = 0; i < ring.size(); ++i) {
		const color& a = ring[i];
		const color& b = ring[(i + 1) % ring.size()];
		rgb.push_back(uint8_t((a.r + b.r + 1) / 2));
		rgb.push_back(uint8_t((a.g + b.g + 1) / 2));
		rgb.push_back(uint8_t((a.b + b.b + 1) / 2));
	}
	tex_horizon = std::make_unique<texture>(rgb, unsigned(ring.size()), 1, GL_RGB, texture::LINEAR, texture::REPEAT);
}

// The mesh goes before the material it points to.
canyon::~canyon() { mesh.reset(); }

canyon::chunked_triangles canyon::make_chunks(const std::vector<vector3f>& vertices, unsigned w, unsigned h,
					       unsigned cells)
{
	if (w < 2 || h < 2 || cells == 0 || vertices.size() != std::size_t(w) * h)
		throw std::invalid_argument("canyon: the vertices do not form the height field");
	chunked_triangles result;
	std::vector<unsigned>& idx = result.indices;
	for (unsigned y0 = 0; y0 + 1 < h; y0 += cells) {
		const unsigned y1 = std::min(y0 + cells, h - 1);
		for (unsigned x0 = 0; x0 + 1 < w; x0 += cells) {
			const unsigned x1 = std::min(x0 + cells, w - 1);
			chunk c{unsigned(idx.size()), 0, y0 * w + x0, y1 * w + x1, vertices[std::size_t(y0) * w + x0],
				vertices[std::size_t(y0) * w + x0]};
			// One strip per row of cells, each pair (x, y + 1), (x, y) cutting the cells
			// from (x, y) to (x + 1, y + 1). The first and the last index are doubled, and
			// so are the ends of the rows, so that the rows and the chunks join with
			// triangles of no area only.
			idx.push_back((y0 + 1) * w + x0);
			for (unsigned y = y0; y < y1; ++y) {
				if (y > y0)
					idx.push_back((y + 1) * w + x0);
				for (unsigned x = x0; x <= x1; ++x) {
					idx.push_back((y + 1) * w + x);
					idx.push_back(y * w + x);
				}
				idx.push_back(y * w + x1);
			}
			for (unsigned y = y0; y <= y1; ++y)
				for (unsigned x = x0; x <= x1; ++x) {
					const vector3f& v = vertices[std::size_t(y) * w + x];
					c.min = c.min.min(v);
					c.max = c.max.max(v);
				}
			c.count = unsigned(idx.size()) - c.first;
			result.chunks.push_back(c);
		}
	}
	return result;
}

std::vector<canyon::chunk> canyon::visible_ranges(const std::vector<chunk>& chunks, const frustum& view)
{
	std::vector<chunk> ranges;
	for (const chunk& c : chunks) {
		if (!box_in_view(view, c.min, c.max))
			continue;
		if (!ranges.empty() && ranges.back().first + ranges.back().count == c.first) {
			chunk& r = ranges.back();
			r.count += c.count;
			r.lowest = std::min(r.lowest, c.lowest);
			r.highest = std::max(r.highest, c.highest);
		} else {
			ranges.push_back({c.first, c.count, c.lowest, c.highest, vector3f(), vector3f()});
		}
	}
	return ranges;
}

// The mesh's own drawing would send every triangle; this draws the chunks in view from its
// buffers. Leaves the normal and texture-coordinate arrays disabled and no buffer bound.
void canyon::display() const
{
	const frustum view = frustum::from_opengl();
	material->set_gl_values(nullptr);
	shader->get_program().set_uniform(loc_viewpos, view.viewpos);
	mesh->vbo_positions->bind();
	glVertexPointer(3, GL_FLOAT, sizeof(vector3f), nullptr);
	mesh->vbo_normals->bind();
	glNormalPointer(GL_FLOAT, sizeof(vector3f), nullptr);
	glEnableClientState(GL_NORMAL_ARRAY);
	mesh->vbo_texcoords->bind();
	glTexCoordPointer(2, GL_FLOAT, sizeof(vector2f), nullptr);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	mesh->vbo_texcoords->unbind();
	mesh->index_data->bind();
	for (const chunk& r : visible_ranges(chunks, view))
		glDrawRangeElements(GL_TRIANGLE_STRIP, r.lowest, r.highest, GLsizei(r.count), GL_UNSIGNED_INT,
				    reinterpret_cast<void*>(std::size_t(r.first) * sizeof(GLuint)));
	mesh->index_data->unbind();
	glDisableClientState(GL_NORMAL_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	draw_skirt();
}

std::vector<float> canyon::skirt_lines(float lo, float hi)
{
	constexpr float step = 64;
	// how far beyond the canyon's side each line lies, doubling outwards
	std::vector<float> beyond;
	for (float d = step; lo - d > -skirt_extent && hi + d < skirt_extent; d *= 2)
		beyond.push_back(d);
	std::vector<float> lines{-skirt_extent};
	for (auto d = beyond.rbegin(); d != beyond.rend(); ++d)
		lines.push_back(lo - *d);
	for (float x = lo; x < hi; x += step)
		lines.push_back(x);
	lines.push_back(hi);
	for (float d : beyond)
		lines.push_back(hi + d);
	lines.push_back(skirt_extent);
	return lines;
}

void canyon::draw_skirt() const
{
	// A flat plain at the canyon's foot from its edges out to where the fog has swallowed
	// everything, so that no view over the edge looks into the empty space under the sky.
	// Level and grassy for the rock shader: normal up, texture coordinates at the bottom band.
	// The mesh's vertices are 2 apart and centred: x from -w to w - 2, y likewise. The plain
	// is cut into cells that grow with the distance from the canyon: the shader's fog is
	// reckoned at the corners, and one cell reaching from the canyon's edge to the far end
	// would be as foggy at the edge as at the horizon.
	const float x0 = -float(width), y0 = -float(height);
	const float x1 = float(width) - 2, y1 = float(height) - 2;
	const std::vector<float> xs = skirt_lines(x0, x1), ys = skirt_lines(y0, y1);
	glNormal3f(0, 0, 1);
	glBegin(GL_QUADS);
	for (std::size_t j = 0; j + 1 < ys.size(); ++j)
		for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
			if (xs[i] >= x0 && xs[i + 1] <= x1 && ys[j] >= y0 && ys[j + 1] <= y1)
				continue;  // the canyon's own
			const float corners[4][2] = {
				{xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}};
			for (const auto& c : corners) {
				glTexCoord2f(0, 0);
				glVertex3f(c[0], c[1], 0);
			}
		}
	glEnd();
}

void canyon::canyon_material::set_gl_values(const texture*) const
{
	owner.shader->use();
	const glsl_program& p = owner.shader->get_program();
	p.set_gl_texture(*owner.tex_sandrock, owner.loc_sandrock, 0);
	p.set_gl_texture(*owner.tex_noise, owner.loc_noise, 1);
	p.set_gl_texture(*owner.tex_grass, owner.loc_grass, 2);
	p.set_gl_texture(*owner.tex_horizon, owner.loc_horizon, 3);
}

// ---- heightmap

heightmap::heightmap(std::vector<float> s, unsigned w_, unsigned h_, const vector2f& min, const vector2f& max,
		     const vector2f& extent)
	: samples(std::move(s)), w(w_), h(h_), minc(min), maxc(max), ext(extent)
{
	if (w == 0 || h == 0 || samples.size() != std::size_t(w) * h)
		throw std::invalid_argument("heightmap: sample count does not match its size");
}

float heightmap::compute_height(const vector2f& p) const
{
	const float px = std::clamp(p.x, minc.x, maxc.x), py = std::clamp(p.y, minc.y, maxc.y);
	const float fx = w * (px - minc.x) / ext.x, fy = h * (py - minc.y) / ext.y;
	const unsigned ix = std::min(unsigned(fx), w - 1), iy = std::min(unsigned(fy), h - 1);
	const unsigned ix1 = std::min(ix + 1, w - 1), iy1 = std::min(iy + 1, h - 1);
	const float a = fx - ix, b = fy - iy;
	auto s = [this](unsigned row, unsigned col) { return samples[std::size_t(row) * w + col]; };
	return (1 - b) * ((1 - a) * s(iy, ix) + a * s(iy, ix1)) + b * ((1 - a) * s(iy1, ix) + a * s(iy1, ix1));
}

// ---- plants

std::vector<plant> plant_set::place(const std::vector<float>& hs, unsigned count, unsigned w, unsigned h,
				    const vector2f& spacing)
{
	if (w < 3 || h < 3 || hs.size() != std::size_t(w) * h)
		throw std::invalid_argument("plant_set: the height field must be at least 3 x 3 samples");
	const double X = w * spacing.x, Y = h * spacing.y;
	auto s = [&](unsigned row, unsigned col) { return double(hs[std::size_t(row) * w + col]); };
	const double c = double(spacing.x) * spacing.y;
	std::vector<plant> result;
	result.reserve(count);
	while (result.size() < count) {
		const double x = (draw() - 0.5) * X;
		const int m = rand15();
		const unsigned ix = std::min(unsigned(std::max(0.0, (X / 2 + x) / spacing.x)), w - 1);
		if (ix == 0 || ix == w - 1)
			continue;
		const double y = (m / 32767.0 - 0.5) * Y;
		const unsigned iy = std::min(unsigned(std::max(0.0, (y + Y / 2) / spacing.y)), h - 1);
		if (iy == 0 || iy == h - 1)
			continue;
		const double gx = s(iy, ix - 1) - s(iy, ix + 1), gy = s(iy - 1, ix) - s(iy + 1, ix);
		if (c / std::sqrt(gx * gx + gy * gy + c * c) < min_flatness)
			continue;
		const double rh = draw(), rw = draw();
		const double z = 0.5 * s(iy, ix);
		const unsigned type = std::min(unsigned(nr_types * draw()), nr_types - 1);
		result.push_back({vector3f(float(x), float(y), float(z)), float(2.0 + 0.5 * rw), float(4.0 + rh), type});
	}
	return result;
}

void plant_set::make_vertices(const plant& p, vertex out[4])
{
	const float u0 = float(p.type) / nr_types, u1 = float(p.type + 1) / nr_types;
	const float half = p.width / 2, top = p.pos.z + p.height;
	out[0] = {p.pos.x, p.pos.y, p.pos.z, u0, 1, -half};
	out[1] = {p.pos.x, p.pos.y, p.pos.z, u1, 1, half};
	out[2] = {p.pos.x, p.pos.y, top, u1, 0, half};
	out[3] = {p.pos.x, p.pos.y, top, u0, 0, -half};
}

void plant_set::select_visible(const std::vector<plant>& plants, const frustum& view,
				std::vector<plant_alpha_sortidx>& order)
{
	order.clear();
	for (unsigned i = 0; i < plants.size(); ++i) {
		const plant& p = plants[i];
		// turned to any side and swaying at the top; see billboardtrees.vshader
		const float half_w = p.width / 2 + max_sway, half_h = p.height / 2;
		const vector3f centre(p.pos.x, p.pos.y, p.pos.z + half_h);
		if (sphere_in_view(view, centre, std::sqrt(half_w * half_w + half_h * half_h)))
			order.push_back({0.0f, i});
	}
}

void plant_set::sort_far_first(const std::vector<plant>& plants, std::vector<plant_alpha_sortidx>& order,
			       const vector3t<double>& viewer)
{
	for (auto& e : order) {
		const double dx = plants[e.idx].pos.x - viewer.x, dy = plants[e.idx].pos.y - viewer.y;
		e.sqrdist = float(dx * dx + dy * dy);
	}
	std::sort(order.begin(), order.end(),
		  [](const plant_alpha_sortidx& a, const plant_alpha_sortidx& b) { return a.sqrdist > b.sqrdist; });
}

plant_set::plant_set(const std::vector<float>& heights, unsigned count, unsigned w, unsigned h,
		     const vector2f& spacing)
	: plants(place(heights, count, w, h, spacing))
{
	tex_trees = std::make_unique<texture>(get_texture_dir() + "plants.png", texture::LINEAR_MIPMAP_LINEAR,
					      texture::CLAMP);
	order.resize(plants.size());
	for (unsigned i = 0; i < order.size(); ++i)
		order[i] = {0.0f, i};
	order.reserve(plants.size());
	shader = std::make_unique<glsl_shader_setup>(get_data_dir() + "shaders/billboardtrees.vshader",
						     get_data_dir() + "shaders/billboardtrees.fshader");
	shader->use();
	const glsl_program& p = shader->get_program();
	idx_treesize = p.get_vertex_attrib_index("treesize");
	loc_textrees = p.get_uniform_location("textrees");
	loc_viewpos = p.get_uniform_location("viewpos");
	loc_windmovement = p.get_uniform_location("windmovement");
	p.set_gl_texture(*tex_trees, loc_textrees, 0);

	// An empty buffer cannot be mapped; a set without trees draws nothing.
	if (plants.empty())
		return;
	vertices = std::make_unique<vertexbufferobject>(false);
	vertices->init_data(unsigned(plants.size() * 4 * sizeof(vertex)), nullptr, GL_STATIC_DRAW);
	auto* v = static_cast<vertex*>(vertices->map(GL_WRITE_ONLY));
	for (const plant& pl : plants) {
		make_vertices(pl, v);
		v += 4;
	}
	vertices->unmap();
	indices = std::make_unique<vertexbufferobject>(true);
	indices->init_data(unsigned(plants.size() * 4 * sizeof(uint32_t)), nullptr, GL_STREAM_DRAW);
	indices->unbind();
}

plant_set::~plant_set() = default;

void plant_set::display(const vector3t<double>& viewer) const
{
	if (plants.empty())
		return;
	// Only the trees in view are sorted and sent: the rest would cost as much and show nothing.
	select_visible(plants, frustum::from_opengl(), order);
	if (order.empty())
		return;
	sort_far_first(plants, order, viewer);
	// Orphaning the old storage lets the driver keep drawing from it while we refill.
	indices->init_data(unsigned(order.size() * 4 * sizeof(uint32_t)), nullptr, GL_STREAM_DRAW);
	auto* ix = static_cast<uint32_t*>(indices->map(GL_WRITE_ONLY));
	for (const auto& e : order) {
		const uint32_t b = 4 * e.idx;
		*ix++ = b;
		*ix++ = b + 1;
		*ix++ = b + 2;
		*ix++ = b + 3;
	}
	indices->unmap();

	glActiveTexture(GL_TEXTURE0);
	tex_trees->set_gl_texture();
	glNormal3f(0, 0, 1);
	glDepthMask(GL_FALSE);
	shader->use();
	const glsl_program& p = shader->get_program();
	p.set_gl_texture(*tex_trees, loc_textrees, 0);
	p.set_uniform(loc_viewpos, vector2t<float>(float(viewer.x), float(viewer.y)));
	const unsigned ms = ::system::instance().millisec();
	p.set_uniform(loc_windmovement, float((ms % 4000) / 4000.0));

	vertices->bind();
	glVertexPointer(3, GL_FLOAT, sizeof(vertex), nullptr);
	glTexCoordPointer(2, GL_FLOAT, sizeof(vertex), reinterpret_cast<void*>(12));
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glVertexAttribPointer(idx_treesize, 1, GL_FLOAT, GL_FALSE, sizeof(vertex), reinterpret_cast<void*>(20));
	glEnableVertexAttribArray(idx_treesize);
	vertices->unbind();
	indices->bind();
	glDrawRangeElements(GL_QUADS, 0, GLuint(4 * plants.size() - 1), GLsizei(4 * order.size()), GL_UNSIGNED_INT,
			    nullptr);
	indices->unbind();
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisableVertexAttribArray(idx_treesize);
	glDepthMask(GL_TRUE);
}

// ---- camera and path

matrix4t<double> camera::get_transformation() const
{
	const vector3t<double> d = view_direction();
	const vector3t<double> s(d.y, -d.x, 0);
	const vector3t<double> u(-d.x * d.z, -d.y * d.z, d.x * d.x + d.y * d.y);
	const vector3t<double> b = -d;
	return matrix4t<double>(s.x, s.y, s.z, -s.dot(pos), u.x, u.y, u.z, -u.dot(pos), b.x, b.y, b.z, -b.dot(pos), 0,
				0, 0, 1);
}

vector3t<double> camera::view_direction() const
{
	// A look-at point on the eye, straight above or below it, or not a number would make a
	// matrix without an up direction (or of NaNs, which the renderer chokes on): look level
	// along +y instead, or level along the horizontal part of the direction.
	// A distance too large to square is no direction either: it would come out as zero.
	const vector3t<double> v = lookat - pos;
	const double horizontal = std::sqrt(v.x * v.x + v.y * v.y), length = v.length();
	if (!is_finite(v) || !std::isfinite(length) || horizontal < 1e-6)
		return vector3t<double>(0, 1, 0);
	const vector3t<double> d = v * (1.0 / length);
	if (d.x * d.x + d.y * d.y >= min_level_share)
		return d;
	// Steeper than allowed: keep the heading, limit the pitch.
	const double z = std::sqrt(1.0 - min_level_share) * (d.z < 0 ? -1 : 1);
	const double k = std::sqrt(min_level_share) / horizontal;
	return vector3t<double>(v.x * k, v.y * k, z);
}

bool camera::usable() const
{
	if (!is_finite(pos) || !is_finite(lookat))
		return false;
	const vector3t<double> v = lookat - pos;
	// A heading of a thousandth of the distance still gives an upright matrix; less is noise.
	return std::sqrt(v.x * v.x + v.y * v.y) > 1e-3 * std::max(1.0, v.length());
}

void camera::set_gl_trans() const { get_transformation().multiply_gl(); }

namespace {

/// The credits' path points, as fractions of 256 in x and y.
const double path_points[13][2] = {{0, 0.75},      {0.75, 0.75}, {0.75, 0},   {0, 0},   {-0.75, 0},
				   {-0.75, -0.75}, {0, -0.75},   {0.75, -0.75}, {0.75, 0}, {0, 0},
				   {-0.75, 0},     {-0.75, 0.75}, {0, 0.75}};
/// Places along the path where its clearance is checked while lifting it: about one every
/// half unit of flight.
constexpr unsigned path_checks = 4800;

}

double ground_below_eye(const heightmap& hm, double x, double y)
{
	// The samples are 2 apart; a square of 9 x 9 points 1 apart finds the highest ground
	// (and tree foot) the eye could pass over, however the height field is cut.
	double top = -1e30;
	for (int i = -4; i <= 4; ++i)
		for (int j = -4; j <= 4; ++j)
			top = std::max(top, 0.5 * hm.compute_height(vector2f(float(x + i), float(y + j))));
	return top;
}

bsplinet<vector3t<double>> make_credits_path(const heightmap& hm)
{
	std::vector<vector3t<double>> pts;
	for (const auto& p : path_points) {
		const double x = 256 * p[0], y = 256 * p[1];
		pts.emplace_back(x, y, 0.5 * hm.compute_height(vector2f(float(x), float(y))) + 20.0);
	}
	// 20 units over the ground at the points is not enough between them: the curve cuts
	// across terrace steps and through trees. Wherever it passes too low, the three points
	// that shape it there are raised by the shortfall (a quadratic spline is a weighted mean
	// of three points with weights summing to 1, so the curve rises by exactly that much),
	// until the whole path clears the ground and the trees. Raising never lowers anything
	// else, so this ends; the start and end points stay one.
	bsplinet<vector3t<double>> path(2, pts);
	for (unsigned pass = 0; pass < 64; ++pass) {
		bool raised = false;
		for (unsigned i = 0; i <= path_checks; ++i) {
			const double t = double(i) / path_checks;
			const vector3t<double> p = path.value(t);
			const double need = ground_below_eye(hm, p.x, p.y) + camera::min_clearance;
			if (p.z >= need)
				continue;
			const unsigned l = std::min(path.find_l(t), unsigned(pts.size()) - 1);
			for (unsigned k = l - 2; k <= l; ++k)
				pts[k].z += need - p.z + 0.01;
			pts.front().z = pts.back().z = std::max(pts.front().z, pts.back().z);
			path = bsplinet<vector3t<double>>(2, pts);
			raised = true;
		}
		if (!raised)
			break;
	}
	return path;
}

camera camera_on_path(const bsplinet<vector3t<double>>& path, long long elapsed_ms)
{
	constexpr long long loop_ms = 120000;
	const double t = double(((elapsed_ms % loop_ms) + loop_ms) % loop_ms) / loop_ms;
	double ahead = t + 0.01;
	ahead -= std::floor(ahead);
	return camera(path.value(t), path.value(ahead));
}

// ---- fade-in mask

void generate_fadein_pixels(std::vector<unsigned char>& pixels, unsigned n, unsigned size)
{
	if (size < 2 || size % 2 != 0)
		throw std::invalid_argument("fade-in mask: the size must be even and at least 2");
	if (pixels.size() < 2 * std::size_t(size) * size)
		throw std::invalid_argument("fade-in mask: the pixel buffer is too small");
	unsigned place = 0;
	auto set = [&](unsigned x, unsigned y) { pixels[2 * (std::size_t(y) * size + x) + 1] = place++ < n ? 0 : 255; };
	for (unsigned ring = 0; ring < size / 2; ++ring) {
		const unsigned lo = ring, hi = size - 1 - ring;
		for (unsigned x = lo; x < hi; ++x)
			set(x, lo);
		for (unsigned y = lo; y < hi; ++y)
			set(hi, y);
		for (unsigned x = hi; x > lo; --x)
			set(x, hi);
		for (unsigned y = hi; y > lo; --y)
			set(lo, y);
	}
}
