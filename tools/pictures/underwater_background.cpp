// gen_underwater_background: what the eye sees below its horizon under the sea, the light
// of the surface scattered down into the water, from the sea's colour just below the
// horizon (left edge) to the dark of the deep straight down (right edge). The free view
// addresses it across its width by the sine of the angle below the horizon and tints it
// with the scene's light. Rows are alike: the picture is a ramp with a few rows for the
// filtering.
//
// usage: gen_underwater_background <output.png>
#include <algorithm>
#include <cmath>

#include "common/tool_main.h"

namespace {

constexpr int width = 256, height = 8;
/// The water's colour looking level under the surface (linear 0..1 per channel).
constexpr double horizon[3] = {0.06, 0.32, 0.36};
/// Share of that light left looking straight down: the deep is dark but not black.
constexpr double deep_share = 0.3;
/// The blue-green light reaches deepest: red fades first as the view turns down.
constexpr double channel_falloff[3] = {1.6, 1.0, 0.85};

}

int main(int argc, char** argv)
{
	return tool_main("gen_underwater_background", argc, argv, 1, "<output.png>", [](const std::vector<std::string>& a) {
		raster r(width, height, 3);
		for (int x = 0; x < width; ++x) {
			const double s = double(x) / (width - 1);	// sine below the horizon
			uint8_t rgb[3];
			for (int c = 0; c < 3; ++c) {
				// Falls off fast below the horizon and flattens toward straight down.
				const double f = deep_share + (1.0 - deep_share) * std::exp(-3.0 * channel_falloff[c] * s);
				rgb[c] = uint8_t(std::clamp(horizon[c] * f * 255.0 + 0.5, 0.0, 255.0));
			}
			for (int y = 0; y < height; ++y)
				std::copy(rgb, rgb + 3, r.at(x, y));
		}
		write_png(a[0], r);
	});
}
