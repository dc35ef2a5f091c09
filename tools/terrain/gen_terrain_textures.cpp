// The ten textures of the terrain shader: six ground covers (sand, mud, grass, forest, rock,
// snow), the brightness tables of forest and rock, a large-scale grey noise (all DDS, DXT1
// with mipmaps) and the large-scale colour variation "terrain_base.png". Every picture
// tiles seamlessly; the ground covers repeat every 32 m in the game.
//
// usage: gen_terrain_textures output_folder
#include "common/canvas.h"
#include "common/dxt.h"
#include "common/noise.h"
#include "common/raster.h"
#include "common/tool_main.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr unsigned ground_side = 512;

double smoothstep(double a, double b, double x)
{
	const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
	return t * t * (3 - 2 * t);
}

/// Tileable fractal noise in [0, 1] at texel (x, y) of a side x side picture with `cells`
/// lattice cells across it.
double tiled_fbm(unsigned x, unsigned y, unsigned side, int cells, uint32_t seed, int octaves, double gain = 0.5)
{
	return fbm(x * double(cells) / side, y * double(cells) / side, seed, octaves, gain, cells, cells);
}

/// A ridge line pattern (cracks, veins) in [0, 1]: 1 on the ridges.
double tiled_ridges(unsigned x, unsigned y, unsigned side, int cells, uint32_t seed)
{
	return 1.0 - std::fabs(2.0 * tiled_fbm(x, y, side, cells, seed, 4) - 1.0);
}

raster paint(unsigned side, const std::function<rgb(unsigned, unsigned)>& texel)
{
	raster r(side, side, 3);
	for (unsigned y = 0; y < side; ++y)
		for (unsigned x = 0; x < side; ++x) {
			const rgb c = texel(x, y);
			uint8_t* p = r.at(x, y);
			p[0] = uint8_t(std::clamp(c.r, 0.0, 1.0) * 255.0 + 0.5);
			p[1] = uint8_t(std::clamp(c.g, 0.0, 1.0) * 255.0 + 0.5);
			p[2] = uint8_t(std::clamp(c.b, 0.0, 1.0) * 255.0 + 0.5);
		}
	return r;
}

rgb sand(unsigned x, unsigned y)
{
	const unsigned s = ground_side;
	// Wind ripples across the sand, broken up by patches, and a fine grain.
	const double warp = tiled_fbm(x, y, s, 4, 101, 3);
	const double ripple = 0.5 + 0.5 * std::sin((y * 24.0 / s + warp * 3.0) * 2.0 * M_PI);
	const double patches = tiled_fbm(x, y, s, 16, 102, 3);
	const double grain = tiled_fbm(x, y, s, 128, 103, 2);
	const rgb base = rgb::bytes(196, 178, 136).mixed(rgb::bytes(170, 150, 110), patches);
	return base.scaled(0.88 + 0.08 * ripple + 0.12 * (grain - 0.5));
}

rgb mud(unsigned x, unsigned y)
{
	const unsigned s = ground_side;
	const double blot = tiled_fbm(x, y, s, 16, 201, 4, 0.55);
	const double grain = tiled_fbm(x, y, s, 128, 202, 2);
	const rgb base = rgb::bytes(92, 84, 66).mixed(rgb::bytes(60, 58, 48), smoothstep(0.35, 0.7, blot));
	return base.scaled(0.9 + 0.2 * (grain - 0.5));
}

rgb grass(unsigned x, unsigned y)
{
	const unsigned s = ground_side;
	// Fine structure only: larger patches would repeat visibly every 32 m; the shader varies
	// the ground over larger distances.
	const double tufts = tiled_fbm(x, y, s, 32, 301, 3);
	const double patches = tiled_fbm(x, y, s, 16, 302, 2);
	const double blades = tiled_fbm(x, y, s, 256, 303, 1);
	const rgb lush = rgb::bytes(74, 108, 44), dry = rgb::bytes(104, 116, 56);
	return lush.mixed(dry, smoothstep(0.3, 0.7, patches)).scaled(0.8 + 0.28 * tufts + 0.12 * (blades - 0.5));
}

rgb forest(unsigned x, unsigned y)
{
	const unsigned s = ground_side;
	// Tree crowns: bright tops, dark gaps between them.
	const double crowns = tiled_fbm(x, y, s, 8, 401, 4, 0.45);
	const double shade = smoothstep(0.35, 0.65, crowns);
	const double kind = tiled_fbm(x, y, s, 16, 402, 2);
	const rgb conifer = rgb::bytes(34, 58, 34), broadleaf = rgb::bytes(52, 78, 36);
	return conifer.mixed(broadleaf, kind).scaled(0.45 + 0.75 * shade);
}

rgb rock(unsigned x, unsigned y)
{
	const unsigned s = ground_side;
	const double cracks = std::pow(tiled_ridges(x, y, s, 6, 501), 12.0);
	const double strata = 0.5 + 0.5 * std::sin((y * 10.0 / s + 0.6 * tiled_fbm(x, y, s, 3, 502, 3)) * 2.0 * M_PI);
	const double blotch = tiled_fbm(x, y, s, 12, 503, 5);
	const double lichen = smoothstep(0.62, 0.75, tiled_fbm(x, y, s, 10, 504, 4));
	const rgb stone = rgb::bytes(122, 118, 110).mixed(rgb::bytes(96, 92, 88), blotch);
	return stone.mixed(rgb::bytes(110, 118, 84), 0.5 * lichen).scaled((0.85 + 0.15 * strata) * (1.0 - 0.45 * cracks));
}

rgb snow(unsigned x, unsigned y)
{
	const unsigned s = ground_side;
	const double drift = tiled_fbm(x, y, s, 6, 601, 4);
	const double sparkle = tiled_fbm(x, y, s, 128, 602, 1);
	return rgb::bytes(232, 238, 246).mixed(rgb::bytes(206, 216, 232), drift).scaled(0.96 + 0.06 * sparkle);
}

/// Brightness tables over (n.l, n.v), both 0 .. 1 across the picture; the shader doubles
/// the value and multiplies it with n.l, so 0.5 is plain diffuse light.
raster brightness_table(const std::function<double(double, double)>& factor)
{
	constexpr unsigned side = 64;
	return paint(side, [&](unsigned x, unsigned y) {
		const double nl = (x + 0.5) / side, nv = (y + 0.5) / side;
		const double v = std::clamp(0.5 * factor(nl, nv), 0.0, 1.0);
		return rgb{v, v, v};
	});
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_terrain_textures", argc, argv, 1, "output_folder", [](const std::vector<std::string>& args) {
		std::string dir = args[0];
		if (dir.empty() || dir.back() != '/')
			dir += '/';
		const struct {
			const char* name;
			rgb (*texel)(unsigned, unsigned);
		} covers[] = {{"sand", sand}, {"mud", mud}, {"grass", grass},
			      {"forest", forest}, {"rock", rock}, {"snow", snow}};
		for (const auto& c : covers)
			write_dds(dir + "terrain_" + c.name + ".dds", paint(ground_side, c.texel), false);

		// A canopy darkens towards grazing light and view (its gaps fill with shadow) and
		// glows a little when lit from behind the viewer.
		write_dds(dir + "terrain_forest_brdf.dds", brightness_table([](double nl, double nv) {
				  return std::pow(std::max(nl * nv, 0.02), -0.18) * (0.75 + 0.25 * nv);
			  }), false);
		// Rough rock scatters back towards the light: flatter falloff than plain diffuse.
		write_dds(dir + "terrain_rock_brdf.dds", brightness_table([](double nl, double nv) {
				  return 0.85 + 0.35 * (1.0 - nl) * nv;
			  }), false);

		write_dds(dir + "terrain_noise.dds", paint(512, [](unsigned x, unsigned y) {
				  const double v = tiled_fbm(x, y, 512, 8, 701, 6, 0.55);
				  return rgb{v, v, v};
			  }), false);
		// Around mid grey, so that the shader's doubling keeps the covers' colours on
		// average: fields of slightly different hue and brightness.
		write_png(dir + "terrain_base.png", paint(512, [](unsigned x, unsigned y) {
				  const double a = tiled_fbm(x, y, 512, 12, 801, 5), b = tiled_fbm(x, y, 512, 6, 802, 4);
				  const rgb warm = rgb::bytes(140, 128, 112), cool = rgb::bytes(116, 130, 124);
				  return warm.mixed(cool, b).scaled(0.9 + 0.2 * a);
			  }));
	});
}
