// Cairo drawing surface for the asset tools, with conversion to and from rasters and a
// few drawing helpers that many pictures share.
#pragma once

#include <memory>
#include <string>

#include <cairo.h>

#include "common/raster.h"

// A colour with components in [0, 1].
struct rgb
{
	double r = 0, g = 0, b = 0;

	static rgb bytes(int r8, int g8, int b8) { return {r8 / 255.0, g8 / 255.0, b8 / 255.0}; }
	rgb scaled(double f) const { return {r * f, g * f, b * f}; }
	rgb mixed(const rgb& o, double t) const { return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t}; }
};

// An ARGB32 Cairo image surface with its context; everything is freed with it.
class canvas
{
public:
	canvas(unsigned w, unsigned h);
	/// A canvas holding a copy of the raster (any channel count).
	explicit canvas(const raster& r);
	~canvas();
	canvas(const canvas&) = delete;
	canvas& operator=(const canvas&) = delete;

	cairo_t* cr() const { return context; }
	cairo_surface_t* surface() const { return surf; }
	unsigned width() const { return w; }
	unsigned height() const { return h; }

	/// The pixels with straight (not premultiplied) alpha, in 1, 3 or 4 channels.
	raster to_raster(unsigned channels) const;

private:
	unsigned w, h;
	cairo_surface_t* surf;
	cairo_t* context;
};

void set_colour(cairo_t* cr, const rgb& c, double alpha = 1.0);

// Path of a rectangle with rounded corners of radius rad.
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double rad);

// Paints a raster onto the context with its top left at (x, y), scaled by s, with
// bilinear filtering.
void paint_raster(cairo_t* cr, const raster& r, double x, double y, double s = 1.0, double alpha = 1.0);

// Darkens the edges of the current surface: radial falloff to (1 - strength) at the corners.
void vignette(cairo_t* cr, double w, double h, double strength);

// A domed rivet head of radius rad at (x, y), lit from the upper left.
void rivet(cairo_t* cr, double x, double y, double rad, const rgb& base);

// A slotted screw head of radius rad at (x, y) with its slot turned by angle (radians).
void screw(cairo_t* cr, double x, double y, double rad, double angle, const rgb& base);
