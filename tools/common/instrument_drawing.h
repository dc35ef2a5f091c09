// The parts of wartime instruments the station pictures share: angles on a dial, painted
// steel, brass rings, bakelite knobs, name plates and needles. Each station keeps its own
// tints and proportions; the looks below carry them.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "common/canvas.h"
#include "common/text.h"

double rad(double deg);

// The point at radius r and screen angle deg (0 up, clockwise) about (cx, cy).
void polar(double cx, double cy, double r, double deg, double& x, double& y);

// Text centred on (x, y) in colour c: the baseline a third of the size below the middle.
void centred_text(cairo_t* cr, const font_face& face, double size, double x, double y, const std::string& s,
		  const rgb& c);

// Worn painted steel filling the canvas, darker towards the edges.
void painted_steel(canvas& cv, uint32_t seed, const rgb& base, int scratches, double vignetting);

// A brass ring: its lit, middle and shaded tints along the diagonal from the upper left,
// and the four screws that hold it.
struct brass_look
{
	rgb light{}, mid{}, dark{};
	double mid_stop = 0.5;
	/// The light runs across the ring's outer edge (else across its inner one).
	bool outer_light = false;
	/// A shaded lip round the inside.
	bool lip = false;
	rgb screw{};
	double screw_part = 0.22;	///< screw radius per ring width
	double screw_min = 0;		///< the smallest screw radius
	double slot0 = 0, slot_step = 1;	///< turn of the first screw's slot and of each next
};

// Brass of one colour: lit by `sheen` times it (a little less in blue), shaded to 0.45 times
// it, with screws a little darker than the ring.
brass_look plain_brass(const rgb& brass, double sheen);

// A ring of brass from r to r + w about (cx, cy) with four screws on its diagonals.
void brass_ring(cairo_t* cr, double cx, double cy, double r, double w, const brass_look& look);

// A bakelite knob's body: its shadow, the grip outline (point i of n as screen angle and
// radius), a radial sheen from `highlight` times the colour to 0.6 times it, and the raised
// cap of radius cap_r in cap_tint times the colour. Markings are the caller's.
void bakelite_knob(cairo_t* cr, double cx, double cy, double r, const rgb& bakelite, double highlight, int n,
		   const std::function<std::pair<double, double>(int)>& outline, double cap_r, double cap_tint);

// An engraved name plate: a dark rounded plate with a rivet at each end.
struct plate_look
{
	rgb plate{}, text{}, rivet{};
	double margin = 18;		///< added to the text's width
	double half_height = 0.9;	///< per text size
	double corner = 4;
	double rivet_inset = 5, rivet_r = 2;
	/// A rim of width 2 in this colour, when set.
	bool rim = false;
	rgb rim_colour{};
};

void name_plate(cairo_t* cr, const font_face& face, double cx, double cy, const std::string& s, double size,
		const plate_look& look);

// A tapered needle with a tail and a brass hub: the blade narrows from `foot` times its width
// at the tail to half its width at `shoulder` of its length, then to the tip.
struct needle_look
{
	double shoulder = 0.25, foot = 0.7;
	rgb colour{}, outline{}, hub{}, hub_rivet{};
	double rivet_part = 0.5;	///< rivet radius per hub radius
};

// The needle from the pivot (px, py) towards screen angle deg, `length` long, with a tail
// and a hub of radius hub_r (none when 0).
void instrument_needle(cairo_t* cr, double px, double py, double deg, double length, double width, double tail,
		       double hub_r, const needle_look& look);
