#include "ocean/stars.h"

#include "render/shader.h"

#include "foundation/datadirs.h"
#include "foundation/xml.h"
#include "math/rnd.h"

#include <algorithm>
#include <cmath>

namespace {

/// Room for the stars of the usual limit, so reading rarely reallocates.
constexpr unsigned expected_stars = 3000;
/// The stars stand just inside the far end of the view.
constexpr float sphere_scale = 0.95f;

}

colorf stars::spectrum_color(const std::string& spectrum)
{
	switch (spectrum.empty() ? ' ' : spectrum[0]) {
	case 'O': return colorf(16 / 26.0f, 20 / 26.0f, 1.0f);
	case 'B': return colorf(0.75f, 10 / 12.0f, 1.0f);
	case 'A': return colorf(19 / 23.0f, 20 / 23.0f, 1.0f);
	case 'F': return colorf(1.0f, 20 / 21.0f, 1.0f);
	case 'G': return colorf(1.0f, 20 / 26.0f, 18 / 26.0f);
	case 'K': return colorf(1.0f, 19 / 23.0f, 16 / 23.0f);
	case 'M': return colorf(1.0f, 17 / 23.0f, 16 / 23.0f);
	case 'R': return colorf(1.0f, 17 / 26.0f, 12 / 26.0f);
	case 'N':
	case 'S':
	case 'W': return colorf(1.0f, 136 / 255.0f, 34 / 255.0f);
	default: return colorf(1.0f, 1.0f, 1.0f);
	}
}

float stars::magnitude_brightness(float mag)
{
	// Stars brighter than magnitude -3, which only a damaged catalogue holds, shine fully too.
	if (mag <= -3.0f)
		return 1.0f;
	return std::min(1.0f, 1.0f / (mag + 3.0f) + 0.3f);
}

stars::catalogue stars::read_catalogue(const std::string& filename, float max_magnitude)
{
	catalogue c;
	c.positions.reserve(expected_stars);
	c.colors.reserve(expected_stars);
	xml_doc doc(filename);
	doc.load();
	for (auto it = doc.child("stars_data").iterate(); !it.end(); it.next()) {
		const xml_elem e = it.elem();
		const float mag = float(e.attrf("mag"));
		if (mag > max_magnitude)
			break;
		// Measured in double precision, so that no finite direction overflows.
		const vector3t<double> d(e.attrf("x"), e.attrf("y"), e.attrf("z"));
		const double len = d.length();
		// No direction, or no brightness: nowhere or nothing to draw.
		if (!(len > 0.0) || !std::isfinite(len) || !std::isfinite(mag))
			continue;
		const vector3f dir(float(d.x / len), float(d.y / len), float(d.z / len));
		colorf col = spectrum_color(e.attr("spectrum"));
		// fainter stars are darker; the opacity stays for the twinkling
		const float b = magnitude_brightness(mag);
		col = colorf(col.r * b, col.g * b, col.b * b, 1.0f);
		c.positions.push_back(dir);
		c.colors.push_back(col);
		if (mag < bright_magnitude)
			++c.nr_bright;
	}
	return c;
}

stars::stars(float max_magnitude)
{
	catalogue c = read_catalogue(get_data_dir() + "environment/stars_data.xml", max_magnitude);
	nr_stars = unsigned(c.positions.size());
	nr_bright = c.nr_bright;
	colors = std::move(c.colors);
	positions.init_data(nr_stars * sizeof(vector3f), c.positions.data(), GL_STATIC_DRAW);
}

stars::~stars() = default;

void stars::display(float max_view_dist) const
{
	glPointSize(1.0f);
	glPushMatrix();
	const float s = sphere_scale * max_view_dist;
	glScalef(s, s, s);

	for (unsigned i = nr_bright; i < nr_stars; ++i)
		colors[i].a = float(0.5 + 0.3 * rnd());
	colors_buffer.init_data(nr_stars * sizeof(colorf), colors.data(), GL_STREAM_DRAW);

	const glsl_shader_setup& setup = *glsl_shader_setup::default_col;
	setup.use();
	positions.bind();
	glVertexPointer(3, GL_FLOAT, sizeof(vector3f), nullptr);
	colors_buffer.bind();
	glVertexAttribPointer(glsl_shader_setup::idx_c_color, 4, GL_FLOAT, GL_FALSE, sizeof(colorf), nullptr);
	glEnableVertexAttribArray(glsl_shader_setup::idx_c_color);
	colors_buffer.unbind();
	glDrawArrays(GL_POINTS, 0, GLsizei(nr_stars));
	glDisableVertexAttribArray(glsl_shader_setup::idx_c_color);
	glPopMatrix();
	glDisable(GL_POINT_SMOOTH);
}
