/*
 * Wraps a Cairo ARGB32 image surface and its drawing context in a canvas, and moves pictures
 * between rasters and Cairo's premultiplied pixel words in both directions. A canvas made from a
 * raster can be drawn on or used as a source, and to_raster reads the result back. The free
 * helpers draw onto any Cairo context: a colour source, rounded rectangles, a scaled raster, a
 * darkening vignette, and shaded rivets and screws.
 */
#include "common/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

canvas::canvas(unsigned w_, unsigned h_)
	: w(w_), h(h_),
	  surf(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w_), int(h_))),
	  context(cairo_create(surf))
{
	// Cairo does not return null when it cannot make a surface; it returns a surface in an error
	// state, so the status has to be checked here.
	if (cairo_surface_status(surf) != CAIRO_STATUS_SUCCESS)
		throw tool_error("cannot create a drawing surface of " + std::to_string(w) + "x" + std::to_string(h));
}

canvas::canvas(const raster& r)
	: canvas(r.width, r.height)
{
	// Writing straight into the surface's memory needs a flush first and cairo_surface_mark_dirty
	// afterwards, so that Cairo neither overwrites nor ignores the new pixels.
	cairo_surface_flush(surf);
	unsigned char* data = cairo_image_surface_get_data(surf);
	int stride = cairo_image_surface_get_stride(surf);
	for (unsigned y = 0; y < h; ++y) {
		auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
		for (unsigned x = 0; x < w; ++x) {
			const uint8_t* s = r.at(x, y);
			// One channel is grey, two is grey and alpha, three is RGB and four is RGBA; without
			// an alpha channel the pixel is opaque.
			uint32_t cr_ = s[0], cg = s[0], cb = s[0], ca = 255;
			if (r.channels >= 3) {
				cg = s[1];
				cb = s[2];
			}
			if (r.channels == 4 || r.channels == 2)
				ca = s[r.channels - 1];
			// Cairo stores premultiplied alpha in native-endian 32-bit words.
			cr_ = (cr_ * ca + 127) / 255;
			cg = (cg * ca + 127) / 255;
			cb = (cb * ca + 127) / 255;
			row[x] = (ca << 24) | (cr_ << 16) | (cg << 8) | cb;
		}
	}
	cairo_surface_mark_dirty(surf);
}

canvas::~canvas()
{
	cairo_destroy(context);
	cairo_surface_destroy(surf);
}

raster canvas::to_raster(unsigned channels) const
{
	cairo_surface_flush(surf);
	const unsigned char* data = cairo_image_surface_get_data(surf);
	int stride = cairo_image_surface_get_stride(surf);
	raster rgba(w, h, 4);
	for (unsigned y = 0; y < h; ++y) {
		const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
		for (unsigned x = 0; x < w; ++x) {
			uint32_t p = row[x];
			uint32_t a = p >> 24;
			uint8_t* d = rgba.at(x, y);
			for (int c = 0; c < 3; ++c) {
				uint32_t v = (p >> (16 - 8 * c)) & 0xff;
				// Undoing the premultiplication also rounds: 100 at alpha 128 gives (25500 + 64) /
				// 128 = 199. A fully transparent pixel gets black, and the clamp caps any channel
				// that is above its alpha.
				d[c] = a ? uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a)) : 0;
			}
			d[3] = uint8_t(a);
		}
	}
	if (channels == 1) {
		// A grey picture of a canvas is its coverage: the alpha channel.
		raster grey(w, h, 1);
		for (size_t i = 0; i < size_t(w) * h; ++i)
			grey.pixels[i] = rgba.pixels[i * 4 + 3];
		return grey;
	}
	return convert_channels(rgba, channels);
}

void set_colour(cairo_t* cr, const rgb& c, double alpha)
{
	cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double rad)
{
	// The radius is capped at half the shorter side, so a 10 by 4 box asked for radius 5 gets
	// radius 2 and ends in semicircles.
	rad = std::min({rad, w / 2, h / 2});
	cairo_new_sub_path(cr);
	cairo_arc(cr, x + w - rad, y + rad, rad, -M_PI / 2, 0);
	cairo_arc(cr, x + w - rad, y + h - rad, rad, 0, M_PI / 2);
	cairo_arc(cr, x + rad, y + h - rad, rad, M_PI / 2, M_PI);
	cairo_arc(cr, x + rad, y + rad, rad, M_PI, 3 * M_PI / 2);
	cairo_close_path(cr);
}

void paint_raster(cairo_t* cr, const raster& r, double x, double y, double s, double alpha)
{
	canvas src(r);
	cairo_save(cr);
	cairo_translate(cr, x, y);
	cairo_scale(cr, s, s);
	cairo_set_source_surface(cr, src.surface(), 0, 0);
	// Shrinking uses the better GOOD filter, while enlarging or keeping the size uses bilinear
	// filtering.
	cairo_pattern_set_filter(cairo_get_source(cr), s < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
	cairo_paint_with_alpha(cr, alpha);
	cairo_restore(cr);
}

void vignette(cairo_t* cr, double w, double h, double strength)
{
	// The radius is half the diagonal, so the corners get the full strength and the middle 35%
	// stays clear.
	double rad = std::sqrt(w * w + h * h) / 2;
	cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, rad * 0.35, w / 2, h / 2, rad);
	cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
	cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, strength);
	cairo_save(cr);
	cairo_set_source(cr, p);
	cairo_paint(cr);
	cairo_restore(cr);
	cairo_pattern_destroy(p);
}

void rivet(cairo_t* cr, double x, double y, double rad, const rgb& base)
{
	cairo_save(cr);
	// contact shadow, offset down-right
	cairo_arc(cr, x + rad * 0.25, y + rad * 0.3, rad * 1.12, 0, 2 * M_PI);
	cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
	cairo_fill(cr);
	// The highlight is placed up and to the left, opposite the shadow.
	cairo_pattern_t* p = cairo_pattern_create_radial(x - rad * 0.35, y - rad * 0.4, rad * 0.1, x, y, rad);
	rgb hi = base.mixed({1, 1, 1}, 0.45), lo = base.scaled(0.45);
	cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
	cairo_pattern_add_color_stop_rgb(p, 0.6, base.r, base.g, base.b);
	cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
	cairo_arc(cr, x, y, rad, 0, 2 * M_PI);
	cairo_set_source(cr, p);
	cairo_fill(cr);
	cairo_pattern_destroy(p);
	cairo_restore(cr);
}

void screw(cairo_t* cr, double x, double y, double rad, double angle, const rgb& base)
{
	// A screw is a rivet with a dark slot, turned by angle, and a lighter lip along the slot's
	// lower edge.
	rivet(cr, x, y, rad, base);
	cairo_save(cr);
	cairo_translate(cr, x, y);
	cairo_rotate(cr, angle);
	cairo_rectangle(cr, -rad * 0.85, -rad * 0.13, rad * 1.7, rad * 0.26);
	set_colour(cr, base.scaled(0.25));
	cairo_fill(cr);
	cairo_rectangle(cr, -rad * 0.85, rad * 0.13, rad * 1.7, rad * 0.08);
	set_colour(cr, base.mixed({1, 1, 1}, 0.3), 0.6);
	cairo_fill(cr);
	cairo_restore(cr);
}
