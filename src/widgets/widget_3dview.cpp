#include "widgets/widget_3dview.h"

#include "foundation/xml.h"
#include "render/system.h"
#include "resources/model.h"

#include <cstdio>

namespace {

constexpr double fov_x_deg = 70;
constexpr float wheel_step = 2;        ///< units of distance per wheel notch
constexpr double turn_per_unit = 0.5;  ///< degrees per unit of mouse motion
constexpr float move_per_unit = 0.1f;  ///< units of translation per unit of mouse motion
/// The camera starts the bounding box's diagonal / 1.2 away from the model.
constexpr float diagonal_per_distance = 1.2f;
constexpr float distance_without_model = 100;

color read_color(const std::string& s)
{
	unsigned r = 0, g = 0, b = 0;
	if (std::sscanf(s.c_str(), "%u%*[ ,]%u%*[ ,]%u", &r, &g, &b) != 3)
		return color(0, 0, 0);
	return color(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
}

void set_light_color(GLenum what, const colorf& c)
{
	const GLfloat v[4] = {c.r, c.g, c.b, c.a};
	glLightfv(GL_LIGHT0, what, v);
}

}

widget_3dview::widget_3dview(int x, int y, int w, int h, std::unique_ptr<model> m, color bg, widget* parent_)
	: widget(x, y, w, h, std::string(), parent_),
	  background_color(bg),
	  shown_model(std::move(m)),
	  distance(distance_for(shown_model.get()))
{
}

widget_3dview::widget_3dview(const xml_elem& elem, widget* parent_)
	: widget(elem, parent_), background_color(read_color(elem.attr("bg_color"))), distance(distance_for(nullptr))
{
}

widget_3dview::~widget_3dview() = default;

float widget_3dview::distance_for(const model* m)
{
	if (!m)
		return distance_without_model;
	return (m->get_max() - m->get_min()).length() / diagonal_per_distance;
}

void widget_3dview::set_model(std::unique_ptr<model> m)
{
	shown_model = std::move(m);
	distance = distance_for(shown_model.get());
}

void widget_3dview::on_wheel(int code)
{
	if (code == wheel_up)
		distance += wheel_step;
	else if (code == wheel_down)
		distance -= wheel_step;
	notify_wheel(code);
}

void widget_3dview::on_drag(int x, int y, int rx, int ry, int mask)
{
	if (mask & left_button) {
		z_angle += rx * turn_per_unit;
		x_angle += ry * turn_per_unit;
	}
	if (mask & right_button)
		translation += vector2t<float>(float(rx) * move_per_unit, float(ry) * move_per_unit);
	notify_drag(x, y, rx, ry, mask);
}

void widget_3dview::draw() const
{
	redraw_needed = false;
	if (!shown_model)
		return;
	class system& sys = system::instance();
	const double d = (shown_model->get_max() - shown_model->get_min()).length();

	sys.unprepare_2d_drawing();
	glViewport(sys.get_res_area_2d_x(), sys.get_res_area_2d_y(), sys.get_res_area_2d_w(), sys.get_res_area_2d_h());
	// Both matrices are put back before 2D mode returns, so the frame's own 3D set-up stays.
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	system::gl_perspective_fovx(fov_x_deg, double(size.x) / double(size.y), 1.0, d / 2 + distance);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();

	// Only the depth is cleared: the model lies over what the screen drew before. The clear
	// colour is left as the screen set it, since the run loop's next clear also fills the
	// bars beside the 4:3 area of a window of another shape.
	glClear(GL_DEPTH_BUFFER_BIT);

	// Set with the identity model-view, so the position is in eye space.
	glLightfv(GL_LIGHT0, GL_POSITION, light_position);
	set_light_color(GL_DIFFUSE, colorf(light_color));
	set_light_color(GL_SPECULAR, colorf(light_color));
	set_light_color(GL_AMBIENT, colorf(0.1f, 0.1f, 0.1f, 1.0f));

	glTranslated(-translation.x, -translation.y, -distance);
	glRotated(-80, 1, 0, 0);
	glRotated(z_angle, 0, 0, 1);
	glRotated(x_angle, 1, 0, 0);

	const auto back_to_2d = [&sys] {
		glMatrixMode(GL_PROJECTION);
		glPopMatrix();
		glMatrixMode(GL_MODELVIEW);
		glPopMatrix();
		sys.prepare_2d_drawing();
	};
	try {
		shown_model->display(nullptr);
	} catch (...) {
		back_to_2d();
		throw;
	}
	back_to_2d();
}
