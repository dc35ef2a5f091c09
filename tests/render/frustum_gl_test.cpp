// The view frustum taken from the live OpenGL matrix stacks: the same planes as from the
// matrices themselves, the eye where the model-view puts it, and the window edges where the
// projection puts them.
#include "display_fixture.h"

#include "math/frustum.h"
#include "render/oglext.h"

#include <gtest/gtest.h>

namespace {

using display_fixture::gl_test;

/// Pushes both matrix stacks on construction and pops them on destruction.
struct saved_matrices
{
	saved_matrices()
	{
		glMatrixMode(GL_PROJECTION);
		glPushMatrix();
		glMatrixMode(GL_MODELVIEW);
		glPushMatrix();
	}
	~saved_matrices()
	{
		glMatrixMode(GL_PROJECTION);
		glPopMatrix();
		glMatrixMode(GL_MODELVIEW);
		glPopMatrix();
	}
};

bool inside(const frustum& f, const vector3t<double>& p)
{
	for (const plane_t<double>& pl : f.planes)
		if (pl.distance(p) < 0)
			return false;
	return true;
}

TEST_F(gl_test, frustum_from_opengl_follows_the_matrix_stacks)
{
	display_fixture::display();
	const saved_matrices keep;
	// A camera at (10, 20, 30) looking down -z through a window of 2 x 1.5 at distance 1,
	// turned about z so that its right points along world +y and its up along world -x.
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glFrustum(-1.0, 1.0, -0.75, 0.75, 1.0, 1000.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glRotated(-90.0, 0.0, 0.0, 1.0);
	glTranslated(-10.0, -20.0, -30.0);

	const frustum f = frustum::from_opengl();
	const frustum g = frustum::from_matrices(matrix4t<double>::get_gl(GL_MODELVIEW_MATRIX),
						 matrix4t<double>::get_gl(GL_PROJECTION_MATRIX));
	ASSERT_EQ(4u, f.planes.size());
	ASSERT_EQ(g.planes.size(), f.planes.size());
	for (unsigned i = 0; i < f.planes.size(); ++i) {
		EXPECT_NEAR(g.planes[i].N.x, f.planes[i].N.x, 1e-9) << "plane " << i;
		EXPECT_NEAR(g.planes[i].N.y, f.planes[i].N.y, 1e-9) << "plane " << i;
		EXPECT_NEAR(g.planes[i].N.z, f.planes[i].N.z, 1e-9) << "plane " << i;
		EXPECT_NEAR(g.planes[i].d, f.planes[i].d, 1e-9) << "plane " << i;
		EXPECT_NEAR(0.0, f.planes[i].distance(f.viewpos), 1e-9) << "the eye lies on plane " << i;
	}
	// GL keeps its matrices in single precision.
	EXPECT_NEAR(10.0, f.viewpos.x, 1e-5);
	EXPECT_NEAR(20.0, f.viewpos.y, 1e-5);
	EXPECT_NEAR(30.0, f.viewpos.z, 1e-5);

	// Ten metres ahead the view spans 20 m across (world y) and 15 m up and down (world x).
	const vector3t<double> ahead(10.0, 20.0, 20.0);
	EXPECT_TRUE(inside(f, ahead));
	EXPECT_TRUE(inside(f, ahead + vector3t<double>(0.0, 9.5, 0.0)));
	EXPECT_FALSE(inside(f, ahead + vector3t<double>(0.0, 10.5, 0.0)));
	EXPECT_TRUE(inside(f, ahead + vector3t<double>(7.0, 0.0, 0.0)));
	EXPECT_FALSE(inside(f, ahead + vector3t<double>(8.0, 0.0, 0.0)));
	EXPECT_FALSE(inside(f, vector3t<double>(10.0, 20.0, 40.0))) << "behind the eye";
}

} // namespace
