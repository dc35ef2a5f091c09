// What the sky and particle window tests share: a camera for a 3D view of the sky around
// the viewer, and pictures of the back buffer saved into the build folder, where a person
// looks at them ("screenshots/<name>.png" beside the data directory).
#pragma once

#include "render/display_fixture.h"
#include "render/picture_fixture.h"
#include "render/system.h"

#include <GL/glu.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace scene_shot {

/// The folder the pictures go to.
inline std::string folder()
{
	const std::string dir = std::string(KELVANE_TEST_DATA_DIR) + "../screenshots/";
	std::filesystem::create_directories(dir);
	return dir;
}

/// Saves the back buffer (the whole window) as the PNG file `path`.
inline void save_as(const std::string& path)
{
	const unsigned w = display_fixture::window_w, h = display_fixture::window_h;
	std::vector<uint8_t> px(w * h * 3), rows(w * h * 3);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_RGB, GL_UNSIGNED_BYTE, px.data());
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	for (unsigned y = 0; y < h; ++y)	// GL rows run bottom-up
		std::copy_n(&px[(h - 1 - y) * w * 3], w * 3, &rows[y * w * 3]);
	picture_fixture::write_png(path, w, h, picture_fixture::png_kind::rgb, rows);
}

/// Saves the back buffer as folder() + name + ".png"; returns the path.
inline std::string save(const std::string& name)
{
	const std::string path = folder() + name + ".png";
	save_as(path);
	return path;
}

/// A perspective camera at the origin looking toward the compass bearing (degrees, 0 north,
/// 90 east) and elevation (degrees up) with a horizontal field of view, far plane 30500 m
/// as in the game. Leaves the model-view matrix current.
inline void look(double bearing, double elevation, double fovx = 90.0)
{
	glViewport(0, 0, GLsizei(display_fixture::window_w), GLsizei(display_fixture::window_h));
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	system::gl_perspective_fovx(fovx, double(display_fixture::window_w) / display_fixture::window_h, 1.0,
				    30500.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	const double b = bearing * M_PI / 180, e = elevation * M_PI / 180;
	gluLookAt(0, 0, 0, std::sin(b) * std::cos(e), std::cos(b) * std::cos(e), std::sin(e), 0, 0, 1);
}

/// Where a point (relative to the viewer) lands in the window, (x, y) from the lower left,
/// under the current matrices.
inline vector2t<int> screen_of(const vector3& p)
{
	GLdouble mv[16], pr[16];
	GLint vp[4];
	glGetDoublev(GL_MODELVIEW_MATRIX, mv);
	glGetDoublev(GL_PROJECTION_MATRIX, pr);
	glGetIntegerv(GL_VIEWPORT, vp);
	GLdouble x = 0, y = 0, z = 0;
	gluProject(p.x, p.y, p.z, mv, pr, vp, &x, &y, &z);
	return vector2t<int>(int(x), int(y));
}

/// A direction from a compass bearing and an elevation, both in degrees, times a length.
inline vector3 toward(double bearing, double elevation, double length = 1.0)
{
	const double b = bearing * M_PI / 180, e = elevation * M_PI / 180;
	return vector3(std::sin(b) * std::cos(e), std::cos(b) * std::cos(e), std::sin(e)) * length;
}

}
