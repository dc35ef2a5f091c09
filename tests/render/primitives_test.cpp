// The vertices the shape functions of primitives produce (no drawing).
#include "render/primitives.h"

#include "render/texture.h"

#include <gtest/gtest.h>

namespace {

using v2 = vector2t<float>;
using v3 = vector3t<float>;

// Stands in for a texture the batches only point to.
class no_gl_texture : public texture
{
public:
	// The tests only compare a batch's tex pointer with this object's address, so the texture is
	// never drawn from.
	no_gl_texture() = default;
};

const colorf red(1, 0, 0, 1);

// Copies the N vertices of a fixed-size primitive<N> into a vector, so one EXPECT_EQ compares and
// prints the whole corner list.
template <unsigned N>
std::vector<v3> corners(const primitive<N>& p)
{
	return std::vector<v3>(p.vertices, p.vertices + N);
}

} // namespace

TEST(primitives, shape_vertices)
{
	// The corners run from the first point along x, then to the second point, then back along x:
	// (10,20), (30,20), (30,40), (10,40).
	EXPECT_EQ(corners(primitives::quad(v2(10, 20), v2(30, 40), red)),
		  (std::vector<v3>{v3(10, 20, 0), v3(30, 20, 0), v3(30, 40, 0), v3(10, 40, 0)}));
	EXPECT_EQ(primitives::quad(v2(10, 20), v2(30, 40), red).type, GL_QUADS);
	// Corners are not sorted.
	EXPECT_EQ(corners(primitives::rectangle(v2(30, 40), v2(10, 20), red)),
		  (std::vector<v3>{v3(30, 40, 0), v3(10, 40, 0), v3(10, 20, 0), v3(30, 20, 0)}));
	EXPECT_EQ(primitives::rectangle(v2(0, 0), v2(1, 1), red).type, GL_LINE_LOOP);
	// The diamond around (5,5) with radius 2 starts at the top, (5,7), and goes clockwise through
	// right, bottom and left.
	EXPECT_EQ(corners(primitives::diamond(v2(5, 5), 2, red)),
		  (std::vector<v3>{v3(5, 7, 0), v3(7, 5, 0), v3(5, 3, 0), v3(3, 5, 0)}));
	EXPECT_EQ(corners(primitives::triangle(v2(1, 2), v2(3, 4), v2(5, 6), red)),
		  (std::vector<v3>{v3(1, 2, 0), v3(3, 4, 0), v3(5, 6, 0)}));
	// The v3 overload keeps each z as given, unlike the 2D shapes, which set z to 0.
	EXPECT_EQ(corners(primitives::line(v3(1, 2, 3), v3(4, 5, 6), red)), (std::vector<v3>{v3(1, 2, 3), v3(4, 5, 6)}));
	EXPECT_EQ(primitives::line(v2(1, 2), v2(4, 5), red).type, GL_LINES);
	EXPECT_EQ(primitives::line(v2(1, 2), v2(4, 5), red).col, red);
}

TEST(primitives, textured_quad_texcoords_follow_the_corners)
{
	no_gl_texture t;
	// Texture coordinates take the corner order of the vertices, so corner 1, (1024,0), gets
	// (4,0).
	const primitive_tex<4> q = primitives::textured_quad(v2(0, 0), v2(1024, 384), t, v2(0, 0), v2(4, 2), red);
	EXPECT_EQ(q.tex, &t);
	EXPECT_EQ(q.type, GL_QUADS);
	const v2 expected_tc[4] = {v2(0, 0), v2(4, 0), v2(4, 2), v2(0, 2)};
	const v3 expected_v[4] = {v3(0, 0, 0), v3(1024, 0, 0), v3(1024, 384, 0), v3(0, 384, 0)};
	for (int i = 0; i < 4; ++i) {
		EXPECT_EQ(q.texcoords[i], expected_tc[i]) << i;
		EXPECT_EQ(q.vertices[i], expected_v[i]) << i;
	}
	// The four-corner overload takes the vertices as passed; corner 1 gets the second coordinate's
	// x and the first one's y: (1, 0.25).
	const primitive_tex<4> q3 = primitives::textured_quad(v3(1, 0, 0), v3(2, 0, 0), v3(2, 1, 5), v3(1, 1, 5), t,
							      v2(0.5f, 0.25f), v2(1, 1), red);
	EXPECT_EQ(q3.vertices[2], v3(2, 1, 5));
	EXPECT_EQ(q3.texcoords[1], v2(1, 0.25f));
}

TEST(primitives, batch_construction)
{
	no_gl_texture t;
	struct row
	{
		const char* what;
		primitives p;
		bool colors, texcoords;
		colorf col;
		const texture* tex;
	};
	// Only the constructors without a uniform colour size the colour array, and their col stays
	// opaque black.
	const row rows[] = {
		{"per-vertex colours", primitives(GL_LINE_STRIP, 5), true, false, colorf(0, 0, 0, 1), nullptr},
		{"uniform colour", primitives(GL_LINES, 5, red), false, false, red, nullptr},
		{"texture and colours", primitives(GL_QUADS, 5, t), true, true, colorf(0, 0, 0, 1), &t},
		{"texture and colour", primitives(GL_QUADS, 5, red, t), false, true, red, &t},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.what);
		EXPECT_EQ(r.p.vertices.size(), 5u);
		EXPECT_EQ(r.p.colors.size(), r.colors ? 5u : 0u);
		EXPECT_EQ(r.p.texcoords.size(), r.texcoords ? 5u : 0u);
		if (r.colors) {
			// The last entry is checked, so default colours reach the end of the array.
			EXPECT_EQ(r.p.colors[4], color(0, 0, 0, 255));
		}
		EXPECT_EQ(r.p.col, r.col);
		EXPECT_EQ(r.p.tex, r.tex);
	}
}

TEST(primitives, circle_has_a_point_per_two_units)
{
	// Radius 10 gives a circumference of about 62.8, which at one point per two units rounds down
	// to 31. Radius 100 gives 628.3 / 2, so 314, and radius 0.3 gives fewer than one point, so
	// none.
	const primitives c10 = primitives::circle(v2(100, 50), 10, red);
	ASSERT_EQ(c10.vertices.size(), 31u);
	EXPECT_EQ(c10.type, GL_LINE_LOOP);
	EXPECT_NEAR(c10.vertices[0].x, 100, 1e-4);
	EXPECT_NEAR(c10.vertices[0].y, 60, 1e-4);
	for (const v3& v : c10.vertices)
		EXPECT_NEAR(std::hypot(v.x - 100, v.y - 50), 10, 1e-3);
	EXPECT_EQ(primitives::circle(v2(0, 0), 100, red).vertices.size(), 314u);
	EXPECT_TRUE(primitives::circle(v2(0, 0), 0.3f, red).vertices.empty());
}

TEST(primitives, cylinder_z_turns_clockwise_with_alpha_ramp)
{
	no_gl_texture t;
	// Four segments give five vertex pairs, so 10 vertices. The fifth pair comes back to the first
	// angle and closes the strip.
	const primitives c = primitives::cylinder_z(2, 1, -3, 4, 1, t, 8, 4, false);
	ASSERT_EQ(c.vertices.size(), 10u);
	EXPECT_EQ(c.type, GL_QUAD_STRIP);
	EXPECT_EQ(c.tex, &t);
	// Pair i at -90 * i degrees: vertex 2 is the bottom ring at -90 degrees.
	EXPECT_NEAR(c.vertices[2].x, 0, 1e-5);
	EXPECT_NEAR(c.vertices[2].y, -2, 1e-5);
	EXPECT_EQ(c.vertices[2].z, -3);
	EXPECT_NEAR(c.vertices[3].y, -1, 1e-5);
	EXPECT_EQ(c.vertices[3].z, 4);
	// On the bottom ring v is 1 and on the top ring v is 0.
	EXPECT_EQ(c.texcoords[2], v2(2, 1));
	EXPECT_EQ(c.texcoords[3], v2(2, 0));
	EXPECT_EQ(c.colors[0], color(255, 255, 255, 255));
	EXPECT_EQ(c.colors[1], color(255, 255, 255, 255));
	// With the last flag set, the bottom ring's alpha is 128 and the top ring's is 0. Without the
	// flag, both are 255, as the check above shows.
	const primitives transparent = primitives::cylinder_z(2, 1, 0, 1, 0, t, 1, 4, true);
	EXPECT_EQ(transparent.colors[0].a, 128);
	EXPECT_EQ(transparent.colors[1].a, 0);
	// inverse mirrors x: the first pair lies at -r0 instead of r0.
	EXPECT_NEAR(transparent.vertices[0].x, -2, 1e-5);
	// No segments: the angle step would divide by zero; the message names the shape.
	try {
		// Zero segments must throw std::invalid_argument rather than return a batch.
		primitives::cylinder_z(2, 1, 0, 1, 1, t, 1, 0, false);
		ADD_FAILURE() << "a cylinder without segments was made";
	} catch (const std::invalid_argument& e) {
		EXPECT_STREQ(e.what(), "primitives::cylinder_z: a cylinder needs at least one segment");
	}
}
