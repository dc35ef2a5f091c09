#include "common/text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "common/raster.h"

namespace {

FT_Library library()
{
	// One library for the whole run of a tool; freed by the process exit.
	static FT_Library lib = [] {
		FT_Library l = nullptr;
		if (FT_Init_FreeType(&l) != 0)
			throw tool_error("cannot initialise FreeType");
		return l;
	}();
	return lib;
}

const cairo_user_data_key_t face_key{};

}

font_face::font_face(const std::string& path)
{
	FT_Face f = nullptr;
	if (FT_New_Face(library(), path.c_str(), 0, &f) != 0)
		throw tool_error("cannot read font file " + path);
	ft_face = f;
	face = cairo_ft_font_face_create_for_ft_face(f, 0);
	// Cairo may keep the face in its caches after we drop our reference; the FreeType
	// face is released only when Cairo lets go of it.
	cairo_font_face_set_user_data(face, &face_key, f, [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); });
}

font_face::~font_face()
{
	cairo_font_face_destroy(face);
}

namespace {

void select(cairo_t* cr, const font_face& f, double size)
{
	cairo_set_font_face(cr, f.get());
	cairo_set_font_size(cr, size);
	cairo_font_options_t* o = cairo_font_options_create();
	cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
	cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
	cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
	cairo_set_font_options(cr, o);
	cairo_font_options_destroy(o);
}

}

double text_width(cairo_t* cr, const font_face& f, double size, const std::string& text)
{
	cairo_save(cr);
	select(cr, f, size);
	cairo_text_extents_t e;
	cairo_text_extents(cr, text.c_str(), &e);
	cairo_restore(cr);
	return e.x_advance;
}

double draw_text(cairo_t* cr, const font_face& f, double size, double x, double y,
		 const std::string& text, align a)
{
	double w = text_width(cr, f, size, text);
	if (a == align::centre)
		x -= w / 2;
	else if (a == align::right)
		x -= w;
	cairo_save(cr);
	select(cr, f, size);
	cairo_move_to(cr, x, y);
	cairo_show_text(cr, text.c_str());
	cairo_restore(cr);
	return w;
}
