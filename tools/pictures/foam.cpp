// gen_foam: the pattern of sea foam, a lace of white bubble walls with dark holes, thicker
// in patches. The water repeats it every 32 m, so its edges meet without a seam; it is grey,
// and the water shader reads its brightness as the foam's cover.
//
// usage: gen_foam <output.png>
#include <algorithm>
#include <cmath>

#include "common/noise.h"
#include "common/tool_main.h"

namespace {

constexpr int size = 256;

/// Distances to the nearest and second nearest of one jittered point per cell of a grid
/// of `cells` x `cells` cells over the picture, wrapping at the edges.
void cell_distances(double x, double y, int cells, uint32_t seed, double& f1, double& f2)
{
	const double cell = double(size) / cells;
	const int cx = int(x / cell), cy = int(y / cell);
	f1 = f2 = 1e9;
	for (int dy = -2; dy <= 2; ++dy)
		for (int dx = -2; dx <= 2; ++dx) {
			const int gx = cx + dx, gy = cy + dy;
			const int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
			const double px = (gx + lattice_hash(wx, wy, seed)) * cell;
			const double py = (gy + lattice_hash(wx, wy, seed + 1)) * cell;
			const double d = std::hypot(px - x, py - y);
			if (d < f1) {
				f2 = f1;
				f1 = d;
			} else if (d < f2) {
				f2 = d;
			}
		}
}

/// Brightness of the bubble walls of one scale: 1 on a wall, falling off into the bubble.
double walls(double x, double y, int cells, uint32_t seed, double thickness)
{
	double f1, f2;
	cell_distances(x, y, cells, seed, f1, f2);
	return std::exp(-(f2 - f1) / thickness);
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_foam", argc, argv, 1, "<output.png>", [](const std::vector<std::string>& a) {
		raster r(size, size, 1);
		for (int y = 0; y < size; ++y)
			for (int x = 0; x < size; ++x) {
				const double px = x + 0.5, py = y + 0.5;
				// big bubbles with fine ones in their walls and holes
				const double big = walls(px, py, 12, 31, 2.2);
				const double small = walls(px, py, 34, 57, 1.1);
				// patches where the foam is dense or torn open
				const double patch = fbm(px / 64.0, py / 64.0, 77, 4, 0.5, 4, 4);
				const double cover = std::clamp((patch - 0.3) * 2.2, 0.0, 1.0);
				double v = 0.55 * big + 0.45 * small;
				v = v * (0.35 + 0.65 * cover) + 0.12 * cover;
				r.at(x, y)[0] = uint8_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
			}
		write_png(a[0], r);
	});
}
