// The star field of the night sky: coloured points on the unit sphere read once from
// "environment/stars_data.xml", drawn around the viewer behind everything else. The
// fainter stars twinkle: their opacity is drawn anew every frame.
//
// The stars keep fixed world directions (x east, y north, z up) whatever the time or
// place; the sky owns one star field and sets blending and depth state for it.
#pragma once

#include "render/vertexbufferobject.h"

#include "math/color.h"
#include "math/vector3.h"

#include <string>
#include <vector>

class stars
{
public:
	/// Stars of magnitude up to the limit; throws the XML reader's errors for a missing or
	/// malformed star file or one without the root "stars_data".
	explicit stars(float max_magnitude);
	~stars();
	stars(const stars&) = delete;
	stars& operator=(const stars&) = delete;

	/// Draws the stars at 0.95 times the view distance around the model-view origin with the
	/// built-in per-vertex colour setup (which stays in use); sets point size 1 and turns
	/// point smoothing off.
	void display(float max_view_dist) const;

	unsigned get_star_count() const { return nr_stars; }
	unsigned get_bright_star_count() const { return nr_bright; }

	/// Stars brighter than this (lower magnitude) shine steadily.
	static constexpr float bright_magnitude = 5.2f;

	/// What a star file holds, in file order.
	struct catalogue
	{
		std::vector<vector3f> positions;	///< unit directions
		std::vector<colorf> colors;		///< full opacity
		unsigned nr_bright = 0;			///< the first nr_bright stars shine steadily
	};
	/// Reads a star file (root "stars_data", one child element per star, brightest first)
	/// up to the first star fainter than the limit. Stars without a direction are skipped.
	static catalogue read_catalogue(const std::string& filename, float max_magnitude);
	/// The colour of a spectral class by its first letter (white for unknown ones).
	static colorf spectrum_color(const std::string& spectrum);
	/// How brightly a star of that magnitude is drawn: its colour is scaled by this.
	static float magnitude_brightness(float mag);

private:
	vertexbufferobject positions;
	mutable vertexbufferobject colors_buffer;
	mutable std::vector<colorf> colors;	// alphas of the twinkling stars change per frame
	unsigned nr_bright = 0;
	unsigned nr_stars = 0;
};
