// A ship's hull from a handful of principal dimensions: stations along the ship (a table of
// sections, each a curve from the keel over the waterline to the deck edge), mirrored to
// port and closed by the deck into one watertight, outward-facing surface. The design
// waterline lies at z = 0, the middle of the waterline length at y = 0, x to starboard.
//
// The fullness of the ends is fitted so that the hull displaces the historical displacement
// (fresh water, 1 t per m^3, as the simulation floats its ships) at the historical draught.
#pragma once

#include "shape.h"

#include <string>
#include <vector>

struct hull_form
{
	float loa = 100;          ///< length over all, m
	float beam = 10;          ///< m
	float draught = 4;        ///< keel to design waterline, m
	float depth = 7;          ///< keel to the main deck at the middle, m
	float displacement = 2000;  ///< t at the draught
	float midbody = 0.2f;     ///< fraction of the length with full sections
	float section = 3;        ///< superellipse exponent of the sections: 2 round, 8 boxy
	float sheer_fwd = 1.5f;   ///< rise of the deck at the bow over the middle, m
	float sheer_aft = 0.8f;   ///< rise at the stern, m
	float rake = 3;           ///< stem ahead of the waterline end at the deck, m
	float overhang = 3;       ///< stern behind the waterline end at the deck, m
	float forefoot = 0.08f;   ///< fraction of the length over which the keel rises to the stem
	float cutup = 0.45f;      ///< fraction of the draught the keel rises at the stern
	float flare = 0.04f;      ///< widening from the waterline to the deck, fraction of the beam
	float fuller_above = 1.2f;  ///< how much fuller the deck plan is than the waterline plan

	struct raised_deck
	{
		float y0, y1, h;  ///< from, to (m along the ship), height over the main deck
	};
	std::vector<raised_deck> raised;
};

/// A closed hull from a table of sections: each section is the starboard half from the keel
/// (x = 0) up to the deck edge, sections ordered from stern to bow, all with the same number
/// of points; the first and last section close the ends when they have no width. Mirrored to
/// port and closed by a deck with the given camber (rise at the centre line per metre of half
/// breadth). Sides in one smooth group mapped as `side`; the deck mapped as `top`, except
/// where neighbouring sections' deck edges differ by more than step_m in height: there the
/// deck stands up as a flat bulkhead painted like the sides.
shape closed_hull(const std::vector<std::vector<vector3f>>& sections, float camber, float step_m = 0.3f);

class hull
{
public:
	/// Fits the ends' fullness to the displacement; `error` naming the ship when the form
	/// cannot carry it (displacement outside what such a hull can hold).
	hull(const hull_form& form, const std::string& shipname);

	float lwl() const { return length_wl; }
	/// Deck height over the waterline at y, with sheer and raised decks (no camber).
	float deck_z(float y) const;
	/// Half the deck's width at y (0 beyond the ends).
	float deck_half_breadth(float y) const;
	/// Stern and bow ends at the deck.
	float y_stern_deck() const { return -length_wl / 2 - f.overhang; }
	float y_bow_deck() const { return length_wl / 2 + f.rake; }

	/// The closed hull surface (see closed_hull).
	shape build() const;

private:
	float f_long(float t, float up) const;
	float f_long_k(float t, float up, float kk) const;
	float t_of(float y) const { return (y + length_wl / 2) / length_wl; }
	float keel_depth(float t) const;
	float volume_below(float kk) const;

	hull_form f;
	float length_wl;
	float k = 1;  ///< fitted multiplier of the end exponents
};
