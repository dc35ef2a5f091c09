// gen_ship_silhouettes: the recognition manual's picture of every ship, drawn from the ship's
// own model: its side seen from abeam (bow to the right), above the waterline in the dark
// ink of the manual, the underwater body faint below it. Every ship is scaled to fill the
// manual's frame of 340 x 150 units, so its outline, not its size, is what the page shows
// (the length is printed beneath).
//
// usage: gen_ship_silhouettes <output folder/> <models folder/> <name> <model file> [...]
//        writes <output folder>/<name>_silhouette.png for each pair
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/tool_main.h"
#include "models/physics.h"

#include "resources/model.h"

namespace {

constexpr unsigned width = 340, height = 150;
constexpr double margin = 5;
// The page types the previous ship's last lines over the top of the picture: keep it clear.
constexpr double top_clear = 24;

void silhouette(const std::string& out, const std::string& model_file)
{
	model m(model::no_render);
	m.read_ovix_model_file(model_file);
	m.compute_bounds();
	// Seen from starboard: the length (y, bow ahead) runs to the right, z up.
	const float ymin = m.get_min().y, ymax = m.get_max().y, zmin = m.get_min().z, zmax = m.get_max().z;
	if (!(ymax > ymin && zmax > zmin))
		throw tool_error(model_file + ": a model without triangles");
	const double scale = std::min((width - 2 * margin) / double(ymax - ymin), (height - top_clear - margin) / double(zmax - zmin));
	const double x0 = (width - scale * (ymax - ymin)) / 2 - scale * ymin;
	const double waterline = height - margin - scale * (0 - zmin);	// z = 0 on the picture

	canvas cv(width, height);
	cairo_t* cr = cv.cr();
	// One path of all triangles, each turned the same way, filled at once: no seams.
	placed_triangles(m.scene, matrix4t<float>::identity(), [&](const vector3f& a, const vector3f& b, const vector3f& c) {
		double px[3], py[3];
		const vector3f* p[3] = {&a, &b, &c};
		for (int k = 0; k < 3; ++k) {
			px[k] = x0 + scale * p[k]->y;
			py[k] = height - margin - scale * (p[k]->z - zmin);
		}
		const double area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
		if (std::fabs(area) < 1e-6)
			return;
		const int order[3] = {0, area > 0 ? 1 : 2, area > 0 ? 2 : 1};
		cairo_move_to(cr, px[order[0]], py[order[0]]);
		cairo_line_to(cr, px[order[1]], py[order[1]]);
		cairo_line_to(cr, px[order[2]], py[order[2]]);
		cairo_close_path(cr);
	});
	cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
	cairo_path_t* outline = cairo_copy_path(cr);
	cairo_save(cr);
	cairo_rectangle(cr, 0, 0, width, std::clamp(waterline, 0.0, double(height)));
	cairo_clip(cr);
	cairo_new_path(cr);
	cairo_append_path(cr, outline);
	set_colour(cr, rgb::bytes(28, 28, 34));
	cairo_fill(cr);
	cairo_restore(cr);
	cairo_save(cr);
	cairo_rectangle(cr, 0, waterline, width, height);
	cairo_clip(cr);
	cairo_new_path(cr);
	cairo_append_path(cr, outline);
	set_colour(cr, rgb::bytes(28, 28, 34), 0.3);
	cairo_fill(cr);
	cairo_restore(cr);
	cairo_path_destroy(outline);
	// the waterline
	set_colour(cr, rgb::bytes(28, 28, 34), 0.6);
	cairo_set_line_width(cr, 1);
	cairo_move_to(cr, margin, waterline);
	cairo_line_to(cr, width - margin, waterline);
	cairo_stroke(cr);
	write_png(out, cv.to_raster(4));
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_ship_silhouettes", argc, argv, 4,
			 "<output folder/> <models folder/> <name> <model file> [<name> <model file> ...]",
			 [](const std::vector<std::string>& args) {
				 if (args.size() % 2 != 0)
					 throw tool_error("gen_ship_silhouettes: a ship name without its model file");
				 for (std::size_t i = 2; i + 1 < args.size(); i += 2)
					 silhouette(args[0] + args[i] + "_silhouette.png", args[1] + args[i + 1]);
			 });
}
