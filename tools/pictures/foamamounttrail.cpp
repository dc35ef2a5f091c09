// gen_foamamounttrail: the foam of a ship's wake, laid across the wake (left edge to right
// edge) and along it (repeating every 10 s of the trail). White, its alpha the amount of
// foam: streaks drawn out along the wake, densest in the middle, none at the two edges so
// that the strip blends into the sea.
//
// usage: gen_foamamounttrail <output.png>
#include <algorithm>
#include <cmath>

#include "common/noise.h"
#include "common/tool_main.h"

namespace {

constexpr int width = 128, height = 256;

}

int main(int argc, char** argv)
{
	return tool_main("gen_foamamounttrail", argc, argv, 1, "<output.png>", [](const std::vector<std::string>& a) {
		raster r(width, height, 4);
		for (int y = 0; y < height; ++y)
			for (int x = 0; x < width; ++x) {
				const double u = (x + 0.5) / width;
				// across: a soft hump, zero at both edges
				const double across = std::pow(std::sin(M_PI * u), 0.8);
				// along: streaks, stretched four times along the wake, repeating in v
				const double streaks = fbm(u * 16.0, (y + 0.5) / height * 4.0, 1852, 4, 0.55, 0, 4);
				const double churn = fbm(u * 32.0, (y + 0.5) / height * 16.0, 3600, 3, 0.5, 0, 16);
				const double amount = across * std::clamp(0.25 + 1.1 * (streaks - 0.5) + 0.55 * churn, 0.0, 1.0);
				uint8_t* p = r.at(x, y);
				p[0] = p[1] = p[2] = 255;
				p[3] = uint8_t(std::clamp(amount, 0.0, 1.0) * 255.0 + 0.5);
			}
		write_png(a[0], r);
	});
}
