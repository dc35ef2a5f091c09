#include "land/geoclipmap.h"

#include "render/display_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

using namespace display_fixture;

namespace {

/// Rolling heights given by a formula of the world position, the same at every detail, so
/// that the buffers can be checked sample by sample; remembers every request.
class wave_generator : public height_generator
{
public:
	struct request
	{
		int detail;
		vector2t<int> bl, sz;
	};

	explicit wave_generator(double spacing) { sample_spacing = spacing; }

	static float height_at(double x, double y)
	{
		return float(20.0 * std::sin(x / 37.0) + 15.0 * std::cos(y / 23.0) - 4.0);
	}
	float sample(int detail, int sx, int sy) const
	{
		const double s = std::ldexp(sample_spacing, detail);
		return height_at(sx * s, sy * s);
	}

	void compute_heights(int detail, const vector2t<int>& bl, const vector2t<int>& sz, float* dest, unsigned stride,
			     unsigned line_stride, bool) override
	{
		requests.push_back({detail, bl, sz});
		stride = stride ? stride : 1;
		line_stride = line_stride ? line_stride : unsigned(sz.x) * stride;
		for (int y = 0; y < sz.y; ++y)
			for (int x = 0; x < sz.x; ++x)
				dest[y * line_stride + x * stride] = sample(detail, bl.x + x, bl.y + y);
	}
	void get_min_max_height(double& minh, double& maxh) const override
	{
		minh = -40.0;
		maxh = 32.0;
	}

	/// The requests of this level's own heights (not the coarse ones, not the normals').
	std::vector<request> level_requests(int detail) const
	{
		std::vector<request> r;
		for (const auto& q : requests)
			if (q.detail == detail)
				r.push_back(q);
		return r;
	}

	std::vector<request> requests;
};

constexpr double spacing0 = 2.0;

/// One vertex record of a level's buffer.
struct record
{
	float x, y, z, z_c;
};

std::vector<record> read_vertices(const geoclipmap::level& l, unsigned count)
{
	std::vector<record> r(count);
	l.get_vertex_buffer().bind();
	glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(record)), r.data());
	l.get_vertex_buffer().unbind();
	return r;
}

int wrap(int v, int n)
{
	return ((v % n) + n) % n;
}

/// Checks that every sample of every level's area sits at its toroidal buffer position
/// with its position, height, coarser height and normal.
void expect_buffers_hold_their_areas(const geoclipmap& clip, const wave_generator& gen)
{
	const int N = int(clip.get_buffer_side());
	for (unsigned li = 0; li < clip.get_nr_of_levels(); ++li) {
		const geoclipmap::level& l = clip.get_level(li);
		const geoclipmap::area& a = l.get_area();
		ASSERT_EQ(a, l.get_held_area());
		const auto v = read_vertices(l, unsigned(N * N));
		const auto normals = read_texture(l.get_normal_texture(), GL_RGB);
		std::vector<vector3t<float>> want_n(4);
		int bad = 0;
		for (int sy = a.bl.y; sy <= a.tr.y && bad < 5; ++sy)
			for (int sx = a.bl.x; sx <= a.tr.x && bad < 5; ++sx) {
				const record& r = v[size_t(wrap(sy, N)) * N + wrap(sx, N)];
				const float x = float(l.get_spacing() * sx - clip.get_base_pos().x);
				const float y = float(l.get_spacing() * sy - clip.get_base_pos().y);
				const float z = gen.sample(int(li), sx, sy);
				// The coarser level's height at even samples, linear in between.
				auto coarse = [&](int cx, int cy) { return gen.sample(int(li) + 1, cx, cy); };
				const int hx = sx >> 1, hy = sy >> 1;
				const float cx0 = (sx & 1) ? (coarse(hx, hy) + coarse(hx + 1, hy)) * 0.5f : coarse(hx, hy);
				const float cx1 = (sx & 1) ? (coarse(hx, hy + 1) + coarse(hx + 1, hy + 1)) * 0.5f : coarse(hx, hy + 1);
				const float z_c = (sy & 1) ? (cx0 + cx1) * 0.5f : cx0;
				const bool ok = std::fabs(r.x - x) < 1e-3f && std::fabs(r.y - y) < 1e-3f && std::fabs(r.z - z) < 1e-3f
						&& std::fabs(r.z_c - z_c) < 1e-3f;
				if (!ok) {
					++bad;
					ADD_FAILURE() << "level " << li << " sample " << sx << ", " << sy << ": got (" << r.x << ", "
						      << r.y << ", " << r.z << ", " << r.z_c << "), want (" << x << ", " << y
						      << ", " << z << ", " << z_c << ")";
				}
				// Its two by two normals, from the next finer detail.
				wave_generator probe(gen.get_sample_spacing());
				probe.compute_normals(int(li) - 1, {2 * sx, 2 * sy}, {2, 2}, want_n.data());
				for (int k = 0; k < 4; ++k) {
					const int tx = 2 * wrap(sx, N) + k % 2, ty = 2 * wrap(sy, N) + k / 2;
					const uint8_t* t = &normals[(size_t(ty) * 2 * N + tx) * 3];
					const vector3t<float>& n = want_n[size_t(k)];
					const int want[3] = {int(n.x * 127 + 128), int(n.y * 127 + 128), int(n.z * 127 + 128)};
					if (t[0] != want[0] || t[1] != want[1] || t[2] != want[2]) {
						++bad;
						ADD_FAILURE() << "level " << li << " normal texel " << tx << ", " << ty << ": got "
							      << int(t[0]) << " " << int(t[1]) << " " << int(t[2]) << ", want "
							      << want[0] << " " << want[1] << " " << want[2];
						break;
					}
				}
			}
	}
}

/// A frustum of four vertical planes around a rectangle of the ground, seen from above.
frustum box_frustum(double x0, double x1, double y0, double y1, double viewer_z)
{
	frustum f;
	f.planes = {plane_t<double>(1, 0, 0, -x0), plane_t<double>(-1, 0, 0, x1), plane_t<double>(0, 1, 0, -y0),
		    plane_t<double>(0, -1, 0, y1)};
	f.viewpos = vector3t<double>((x0 + x1) / 2, (y0 + y1) / 2, viewer_z);
	f.znear = 1.0;
	return f;
}

class geoclipmap_test : public gl_test
{
protected:
	wave_generator gen{spacing0};
};

}

TEST_F(geoclipmap_test, the_first_viewer_position_fills_every_level_around_the_viewer)
{
	geoclipmap clip(4, 4, gen);	// N = 16: areas of 15 samples
	const vector3t<double> viewer(123.0, -77.0, 10.0);
	clip.set_viewerpos(viewer);
	for (unsigned i = 0; i < 4; ++i) {
		const geoclipmap::level& l = clip.get_level(i);
		const geoclipmap::area& a = l.get_area();
		EXPECT_EQ(a.size(), vector2t<int>(15, 15)) << "level " << i;
		EXPECT_EQ(a.bl.x % 2, 0);
		EXPECT_EQ(a.bl.y % 2, 0);
		const double sx = viewer.x / l.get_spacing(), sy = viewer.y / l.get_spacing();
		EXPECT_LE(std::fabs(sx - (a.bl.x + a.tr.x) / 2.0), 1.0) << "level " << i << " is centred on the viewer";
		EXPECT_LE(std::fabs(sy - (a.bl.y + a.tr.y) / 2.0), 1.0) << "level " << i;
		if (i > 0) {
			const geoclipmap::area& fine = clip.get_level(i - 1).get_area();
			EXPECT_EQ(l.get_inner_area(), geoclipmap::area(fine.bl / 2, fine.tr / 2)) << "level " << i;
		} else {
			EXPECT_TRUE(l.get_inner_area().empty());
		}
		// One full update: this level's heights over the area and a one-sample border.
		bool full = false;
		for (const auto& q : gen.level_requests(int(i)))
			full = full || (q.bl == a.bl - vector2t<int>(1, 1) && q.sz == vector2t<int>(17, 17));
		EXPECT_TRUE(full) << "level " << i;
	}
	expect_buffers_hold_their_areas(clip, gen);
}

TEST_F(geoclipmap_test, a_viewer_at_rest_computes_nothing)
{
	geoclipmap clip(3, 4, gen);
	clip.set_viewerpos({10.0, 10.0, 5.0});
	gen.requests.clear();
	clip.set_viewerpos({10.0, 10.0, 5.0});
	clip.set_viewerpos({10.3, 9.9, 50.0});	// within the same sample pair of every level
	EXPECT_TRUE(gen.requests.empty());
}

TEST_F(geoclipmap_test, moving_two_samples_east_updates_one_strip_of_the_finest_level)
{
	geoclipmap clip(4, 4, gen);
	const vector3t<double> start(0.4, 0.4, 5.0);
	clip.set_viewerpos(start);
	const geoclipmap::area before = clip.get_level(0).get_area();
	gen.requests.clear();
	clip.set_viewerpos(start + vector3t<double>(2 * spacing0, 0, 0));
	const auto r = gen.level_requests(0);
	ASSERT_FALSE(r.empty());
	// Heights of a strip two samples wide over all rows, plus its border.
	EXPECT_EQ(r[0].bl, vector2t<int>(before.tr.x + 1 - 1, before.bl.y - 1));
	EXPECT_EQ(r[0].sz, vector2t<int>(2 + 2, 15 + 2));
	for (int detail = 2; detail < 4; ++detail)
		EXPECT_TRUE(gen.level_requests(detail).empty()) << "level " << detail << " kept its sample pairs";
	expect_buffers_hold_their_areas(clip, gen);
}

TEST_F(geoclipmap_test, the_buffers_follow_a_wandering_viewer)
{
	geoclipmap clip(4, 4, gen);
	// East across the buffers' right edges, diagonally, into negative coordinates, then a
	// jump of more than 10 km, which rebuilds everything around a new base position.
	const vector3t<double> path[] = {{5, 5, 3},	     {11, 5, 3},	{29, 5, 3},	 {47, 13, 3},
					 {30, -21, 3},	     {-40, -60, 3},	{-39, -130, 3},	 {-250, -131, 3},
					 {12000, 3000, 3},   {12003, 3017, 3}};
	for (const auto& p : path) {
		clip.set_viewerpos(p);
		SCOPED_TRACE(::testing::Message() << "viewer at " << p.x << ", " << p.y);
		expect_buffers_hold_their_areas(clip, gen);
	}
	EXPECT_EQ(clip.get_base_pos(), vector2t<double>(12000, 3000));
}

TEST_F(geoclipmap_test, the_base_moves_only_beyond_ten_kilometres)
{
	geoclipmap clip(2, 3, gen);
	clip.set_viewerpos({0, 0, 0});
	clip.set_viewerpos({10000.0, 0, 0});
	EXPECT_EQ(clip.get_base_pos(), vector2t<double>(0, 0));
	gen.requests.clear();
	clip.set_viewerpos({6000.0, 8000.1, 0});
	EXPECT_EQ(clip.get_base_pos(), vector2t<double>(6000.0, 8000.1));
	EXPECT_EQ(gen.level_requests(0).front().sz, vector2t<int>(9, 9)) << "a full rebuild of level 0";
	expect_buffers_hold_their_areas(clip, gen);
}

TEST_F(geoclipmap_test, culling_cuts_patches_to_the_visible_columns)
{
	geoclipmap clip(2, 7, gen);	// N = 128
	clip.set_viewerpos({0, 0, 10});
	const geoclipmap::level& l = clip.get_level(0);
	const int N = 128;
	std::vector<uint32_t> list;
	const frustum everything = box_frustum(-1e6, 1e6, -1e6, 1e6, 1000.0);

	// A patch one sample wide or high adds nothing.
	EXPECT_EQ(l.generate_indices(everything, list, 5, {0, 0}, {1, 30}, {0, 0}), 5u);
	EXPECT_EQ(l.generate_indices(everything, list, 5, {0, 0}, {30, 1}, {0, 0}), 5u);

	// 33 samples wide: chunks of 17, 17 and 1 samples (the last only degenerate), 2
	// strip rows each, 2 w + 2 indices per row.
	const unsigned n = l.generate_indices(everything, list, 0, {-40, 2}, {33, 3}, {-40, 2});
	EXPECT_EQ(n, 2u * (36 + 36 + 4));
	// The rows of the last chunk repeat one column (buffer column -40 + 32 = -8 -> 120).
	const uint32_t col = 120, row0 = 2, row1 = 3;
	const std::vector<uint32_t> last(list.begin() + 2 * 72, list.begin() + n);
	EXPECT_EQ(last, (std::vector<uint32_t>{row1 * N + col, row1 * N + col, row0 * N + col, row0 * N + col,
					       row1 * N + col + N, row1 * N + col + N, row1 * N + col, row1 * N + col}));

	// Only the box from x = -21.5 to -10.3 samples is seen: the first column is the one at
	// or below the bound (floor), the last one past it.
	const double s = l.get_spacing();
	const frustum narrow = box_frustum(-21.5 * s, -10.3 * s, -100 * s, 100 * s, 1000.0);
	list.clear();
	const unsigned m = l.generate_indices(narrow, list, 0, {-40, 0}, {60, 2}, {-40, 0});
	ASSERT_GT(m, 2u);
	EXPECT_EQ(list[1], uint32_t(1 * N + wrap(-22, N))) << "first visible column";
	// Columns -22 .. -9: visible bounds e = trunc(-10.3 + 1) = -9, s = -22, 14 columns.
	EXPECT_EQ(m, 2u * 14 + 2);

	// Nothing of the patch is seen: no index.
	const frustum elsewhere = box_frustum(5000 * s, 5100 * s, 0, 10 * s, 1000.0);
	EXPECT_EQ(l.generate_indices(elsewhere, list, 7, {-40, 0}, {60, 20}, {-40, 0}), 7u);
}

TEST_F(geoclipmap_test, blocks_below_the_hidden_height_or_outside_the_view_by_their_own_heights_are_left_out)
{
	geoclipmap clip(2, 7, gen);	// N = 128, heights from -39 to 31 m
	clip.set_viewerpos({0, 0, 10});
	const geoclipmap::level& l = clip.get_level(0);
	const int N = 128;
	const auto v = read_vertices(l, unsigned(N * N));
	auto top = [&](uint32_t i) { return std::max(v[i].z, v[i].z_c); };
	// The strip's triangles as sorted vertex triples, degenerate ones dropped.
	auto triangles = [&](const frustum& f, double hidden_below) {
		std::vector<uint32_t> list;
		const unsigned n = l.generate_indices(f, list, 0, l.get_area().bl, l.get_area().size(),
						      l.get_buffer_offset(), hidden_below);
		std::set<std::array<uint32_t, 3>> tris;
		for (unsigned i = 0; i + 2 < n; ++i) {
			std::array<uint32_t, 3> t{list[i], list[i + 1], list[i + 2]};
			std::sort(t.begin(), t.end());
			if (t[0] != t[1] && t[1] != t[2])
				tris.insert(t);
		}
		return tris;
	};
	const frustum everything = box_frustum(-1e6, 1e6, -1e6, 1e6, 1000.0);
	const auto all = triangles(everything, -std::numeric_limits<double>::infinity());
	ASSERT_EQ(all.size(), 2u * 126 * 126);

	// Only the ground above 25 m is in view: a frustum plane below the hill tops.
	frustum above_25 = everything;
	above_25.planes.push_back(plane_t<double>(0, 0, 1, -25.0));
	const struct {
		const char* name;
		frustum f;
		double hidden_below;
		float lowest_wanted;	// every triangle reaching this high must stay
	} cases[] = {
		{"ground below sea level hidden", everything, 0.0, 0.0f},
		{"view only above 25 m", above_25, -std::numeric_limits<double>::infinity(), 25.0f},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const auto kept = triangles(c.f, c.hidden_below);
		unsigned wanted = 0;
		for (const auto& t : all)
			if (top(t[0]) >= c.lowest_wanted || top(t[1]) >= c.lowest_wanted || top(t[2]) >= c.lowest_wanted) {
				++wanted;
				EXPECT_TRUE(kept.count(t)) << "a triangle reaching " << c.lowest_wanted << " m is missing";
			}
		for (const auto& t : kept)
			EXPECT_TRUE(all.count(t)) << "a triangle the level doesn't have";
		EXPECT_LT(kept.size(), all.size() * 3 / 4) << "whole blocks lie lower and are left out";
		EXPECT_GT(kept.size(), wanted);
	}
	EXPECT_TRUE(triangles(everything, 1000.0).empty()) << "all of it below";
}

TEST_F(geoclipmap_test, a_level_out_of_sight_still_seals_its_border)
{
	geoclipmap clip(3, 4, gen);	// N = 16: 14 quads per side
	clip.set_viewerpos({0, 0, 10});
	clip.display(box_frustum(1e5, 1.1e5, 1e5, 1.1e5, 1000.0), {0, 0, -10}, false, 1);
	for (unsigned i = 0; i < 3; ++i) {
		const geoclipmap::level& l = clip.get_level(i);
		std::vector<uint32_t> list;
		const unsigned t = l.generate_indices_T(list, 0);
		EXPECT_EQ(t, 4u * 4 * 7) << "seven groups of four indices per side";
		// Every group is one triangle through three consecutive border samples.
		const std::set<uint32_t> used(list.begin(), list.begin() + t);
		EXPECT_EQ(used.size(), 4u * 14) << "every border sample once";
		EXPECT_EQ(l.get_index_capacity(), 8192u) << "level " << i << " drew its seal";
	}
	// The outermost level's horizon ring: from and back to the south-east ring vertex.
	const geoclipmap::level& outer = clip.get_level(2);
	std::vector<uint32_t> list{42};
	const unsigned h = outer.generate_indices_horizgap(list, 1);
	ASSERT_GT(h, 8u);
	EXPECT_EQ(std::vector<uint32_t>(list.begin() + 1, list.begin() + 5), (std::vector<uint32_t>{42, 258, 258, 258}));
	EXPECT_EQ(list[h - 1], 258u);
	for (unsigned k = 1; k < h; ++k)
		EXPECT_LT(list[k], 16u * 16 + 8);
}

TEST_F(geoclipmap_test, the_index_buffer_grows_in_steps_of_8192)
{
	geoclipmap clip(1, 7, gen);	// one level of 126 x 126 quads, all in view
	clip.set_viewerpos({0, 0, 10});
	const geoclipmap::level& l = clip.get_level(0);
	const frustum everything = box_frustum(-1e6, 1e6, -1e6, 1e6, 1000.0);
	clip.display(everything, {0, 0, -10}, false, 1);
	std::vector<uint32_t> list;
	unsigned n = l.generate_indices(everything, list, 0, l.get_area().bl, l.get_area().size(), l.get_buffer_offset());
	n = l.generate_indices_T(list, n);
	n = l.generate_indices_horizgap(list, n);
	EXPECT_EQ(l.get_index_capacity(), (n + 8191) / 8192 * 8192) << n << " indices";
	EXPECT_GT(l.get_index_capacity(), 8192u);
}

TEST_F(geoclipmap_test, draws_the_ground_from_above_without_holes)
{
	geoclipmap clip(5, 5, gen);	// N = 32
	const vector3t<double> viewer(0, 0, 300);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	gluPerspective(70.0, double(window_w) / window_h, 1.0, 5000.0);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();	// looking straight down, north up
	const GLfloat sun[] = {0.3f, 0.2f, 1.0f, 0.0f};
	glLightfv(GL_LIGHT0, GL_POSITION, sun);
	frustum f = frustum::from_opengl();
	f.translate(viewer);
	clip.set_viewerpos(viewer);
	for (bool wire : {false, true}) {
		glClearColor(1, 0, 1, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		clip.wireframe = wire;
		clip.display(f, -viewer, false, 1);
		std::vector<uint8_t> px(size_t(window_w) * window_h * 4);
		glReadPixels(0, 0, window_w, window_h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
		int background = 0;
		for (size_t i = 0; i < px.size(); i += 4)
			background += px[i] > 250 && px[i + 1] < 5 && px[i + 2] > 250;
		if (wire)
			EXPECT_GT(background, int(px.size() / 8)) << "lines leave the background between them";
		else
			EXPECT_EQ(background, 0) << "the levels cover the whole view, without a crack between them";
	}
	clip.display(f, -viewer, true, 1);
	glsl_shader_setup::default_opaque->use();
	glActiveTexture(GL_TEXTURE0);
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glClearColor(32 / 255.0f, 64 / 255.0f, 192 / 255.0f, 1.0f);
}
