// The paint of the ships' models: atlases (see models/atlas.h) with the side paint in the
// upper band, indexed by height above the waterline (antifouling red below, the dark
// boot-topping at the waterline, the paint above with rust streaks running down), and the
// deck or roof in the lower band (wooden planks or steel plating). Hulls and superstructures
// have their own atlases; the escorts' Western Approaches camouflage is a skin of both.
// The paints go to the global texture folder, where a model's own maps are found from any
// model folder; skins are looked for only in the folder of the model's name as given (not
// where the file was finally found), so they go to every folder models are named from.
//
// usage: gen_ship_textures <texture folder> <skin folder>...
#include "common/canvas.h"
#include "common/noise.h"
#include "common/raster.h"
#include "common/tool_main.h"
#include "models/atlas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned W = atlas::width, H = atlas::height;
const unsigned side_rows = unsigned(atlas::side_v1 * H), top_row0 = unsigned(atlas::top_v0 * H);

enum class deck_kind { planks, steel };

struct scheme
{
	const char* file;
	rgb paint;
	bool bottom;     ///< paints the underwater red and the boot-topping (hulls)
	double rust;     ///< streak density
	deck_kind deck;
	bool camouflage;
	uint32_t seed;
};

void put(raster& r, unsigned x, unsigned y, const rgb& c)
{
	uint8_t* p = r.at(x, y);
	p[0] = uint8_t(std::clamp(c.r, 0.0, 1.0) * 255 + 0.5);
	p[1] = uint8_t(std::clamp(c.g, 0.0, 1.0) * 255 + 0.5);
	p[2] = uint8_t(std::clamp(c.b, 0.0, 1.0) * 255 + 0.5);
}

/// The Western Approaches scheme: white with pale blue and green panels whose edges slope.
rgb camouflage_at(double u, double z, uint32_t seed)
{
	const rgb white = rgb::bytes(232, 236, 234), blue = rgb::bytes(150, 186, 204), green = rgb::bytes(158, 196, 178);
	// Broad panels along the ship, their edges sloping with height.
	const double s = u * 4.5 + z * 0.03 + 0.25 * value_noise(u * 3, 0.5, seed);
	const double band = s - std::floor(s);
	const int cell = int(std::floor(s));
	if (band < 0.45)
		return (cell % 2 == 0) ? blue : green;
	return white;
}

raster atlas_picture(const scheme& sc)
{
	raster r(W, H, 3);
	rng streaks(sc.seed);
	const rgb red = rgb::bytes(118, 44, 36), boot = rgb::bytes(34, 34, 36);
	// Side band.
	for (unsigned y = 0; y < side_rows; ++y) {
		const double z = atlas::side_z(y);
		for (unsigned x = 0; x < W; ++x) {
			const double u = (x + 0.5) / W;
			rgb c = sc.camouflage ? camouflage_at(u, z, sc.seed) : sc.paint;
			const double cloud = fbm(x / 64.0, y / 64.0, sc.seed, 4, 0.5, W / 64, H / 64);
			c = c.scaled(0.9 + 0.18 * cloud);
			if (sc.bottom) {
				if (z < -atlas::boot_top_m)
					c = red.scaled(0.85 + 0.25 * cloud);
				else if (z < atlas::boot_top_m)
					c = boot.scaled(0.9 + 0.2 * cloud);
			}
			put(r, x, y, c);
		}
	}
	// Rust and grime running down from fittings, scuppers and hawse pipes.
	const unsigned n = unsigned(sc.rust * 90);
	const rgb rust = rgb::bytes(112, 66, 38);
	for (unsigned i = 0; i < n; ++i) {
		const unsigned x0 = unsigned(streaks.uniform() * W);
		const double z_top = streaks.range(1.5, 16);
		const double len_m = streaks.range(0.8, 4.5);
		const double width = streaks.range(0.6, 2.2), strength = streaks.range(0.25, 0.6);
		for (unsigned y = 0; y < side_rows; ++y) {
			const double z = atlas::side_z(y);
			if (z > z_top || z < z_top - len_m || (sc.bottom && z < atlas::boot_top_m))
				continue;
			const double fade = (z - (z_top - len_m)) / len_m;
			for (int dx = -2; dx <= 2; ++dx) {
				const double a = strength * fade * std::max(0.0, 1 - std::fabs(dx) / width);
				const unsigned x = (x0 + W + unsigned(dx + int(W))) % W;
				uint8_t* p = r.at(x, y);
				const rgb old = rgb::bytes(p[0], p[1], p[2]);
				put(r, x, y, old.mixed(rust, a));
			}
		}
	}
	// Gap between the bands: a neutral paint row, never sampled.
	for (unsigned y = side_rows; y < top_row0; ++y)
		for (unsigned x = 0; x < W; ++x)
			put(r, x, y, sc.paint);
	// Top band: u along the ship, v across it.
	const rgb wood = rgb::bytes(150, 128, 96), seam = rgb::bytes(60, 50, 40);
	const rgb steel = sc.camouflage ? rgb::bytes(96, 100, 104) : sc.paint.scaled(0.62);
	for (unsigned y = top_row0; y < H; ++y)
		for (unsigned x = 0; x < W; ++x) {
			const double grain = fbm(x / 16.0, y / 3.0, sc.seed + 7, 3);
			rgb c;
			if (sc.deck == deck_kind::planks) {
				// Planks along the ship, butts staggered.
				const unsigned plank = (y - top_row0) / 4;
				const bool joint = (y - top_row0) % 4 == 3 || (x + plank * 37) % 61 == 0;
				c = joint ? seam : wood.scaled(0.8 + 0.35 * grain);
			} else {
				const bool weld = (y - top_row0) % 28 == 0 || x % 40 == 0;
				c = steel.scaled(weld ? 0.75 : 0.9 + 0.2 * grain);
			}
			put(r, x, y, c);
		}
	return r;
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_ship_textures", argc, argv, 2, "<texture folder> <skin folder>...", [](std::vector<std::string> folders) {
		for (std::string& f : folders)
			if (!f.empty() && f.back() != '/')
				f += '/';
		const rgb warship = rgb::bytes(150, 156, 160), merchant = rgb::bytes(104, 108, 110);
		const scheme schemes[] = {
			{"ship_hull_grey_warship.png", warship, true, 0.5, deck_kind::steel, false, 11},
			{"ship_hull_grey_merchant.png", merchant, true, 1.6, deck_kind::planks, false, 12},
			{"ship_hull_grey_tanker.png", merchant, true, 1.6, deck_kind::steel, false, 15},
			{"ship_hull_black.png", rgb::bytes(36, 36, 38), true, 1.2, deck_kind::planks, false, 13},
			{"ship_hull_western_approaches.png", warship, true, 0.4, deck_kind::steel, true, 14},
			// U-boats: one grey down to the keel, the casing decked with planks.
			{"ship_hull_grey_uboat.png", rgb::bytes(124, 128, 130), false, 0.3, deck_kind::planks, false, 16},
			{"ship_super_grey_warship.png", warship, false, 0.3, deck_kind::steel, false, 21},
			{"ship_super_grey_merchant.png", merchant.scaled(1.15), false, 0.8, deck_kind::steel, false, 22},
			{"ship_super_white.png", rgb::bytes(222, 220, 210), false, 0.8, deck_kind::planks, false, 23},
			{"ship_super_buff.png", rgb::bytes(196, 160, 100), false, 0.6, deck_kind::steel, false, 24},
			{"ship_super_western_approaches.png", warship, false, 0.2, deck_kind::steel, true, 25},
		};
		for (const scheme& sc : schemes) {
			const raster picture = atlas_picture(sc);
			for (std::size_t i = sc.camouflage ? 1 : 0; i < (sc.camouflage ? folders.size() : 1); ++i) {
				make_parent_dirs(folders[i] + sc.file);
				write_png(folders[i] + sc.file, picture);
			}
		}
	});
}
