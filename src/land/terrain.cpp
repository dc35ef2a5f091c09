/*
 * Builds the game terrain from a map description. Coarsest-detail heights are read from tile data
 * through the cache, at the geographic position of each world sample. Every finer detail
 * recursively upsamples the next coarser patch and adds hybrid multifractal simplex noise that
 * carries the sign of the height beneath it. read_description must run first: it checks the
 * description and creates the cache and fractal parameters that tile_patch and add_noise use. The
 * full constructor also loads the ten textures, and uni and gauss_noise share one small generator
 * state.
 */
#include "land/terrain.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/xml.h"
#include "math/simplex_noise.h"
#include "render/texture.h"
#include "resources/resource_utils.h"

#include <cmath>

namespace {

/// Floor division by 2 (an arithmetic shift), also for negative sample numbers.
int half_floor(int v)
{
	return v >> 1;
}

/// A tile-data sample number, truncated toward zero; positions far beyond any data (or not
/// a number, from a broken description) end at a sample no tile holds.
int tile_sample(double v)
{
	constexpr double far = 1 << 30;
	// The negated comparison also catches NaN, which ends at -2^30.
	if (!(v > -far))
		return -(1 << 30);
	if (v > far)
		return 1 << 30;
	return int(v);
}

}

template <class T>
terrain<T>::fractal_noise::fractal_noise(double h_, double lacunarity_, double offset_, double gain_, int octaves_)
	: h(h_), lacunarity(lacunarity_), offset(offset_), gain(gain_), octaves(octaves_)
{
	// Entry i is lacunarity^(-i h): with lacunarity 2 and h 1 the entries are 1, 0.5, 0.25 and so
	// on.
	double frequency = 1.0;
	for (int i = 0; i < octaves; ++i) {
		exponent_array.push_back(std::pow(frequency, -h));
		frequency *= lacunarity;
	}
}

template <class T>
terrain<T>::terrain(const std::string& header_file, const std::string& tile_dir, unsigned num_levels_)
	: num_levels(num_levels_)
{
	read_description(header_file, tile_dir, {});
	const std::string dir = get_texture_dir();
	textures[tex_base] = std::make_unique<texture>(dir + "terrain_base.png", texture::LINEAR, texture::REPEAT,
						       false, 1.0f, false, GL_TEXTURE_2D);
	// DDS files in the order of the fields after the base picture.
	const std::pair<texture_name, const char*> dds[] = {
		{tex_noise, "terrain_noise.dds"}, {tex_sand, "terrain_sand.dds"},
		{tex_mud, "terrain_mud.dds"}, {tex_forest, "terrain_forest.dds"},
		{tex_grass, "terrain_grass.dds"}, {tex_rock, "terrain_rock.dds"},
		{tex_snow, "terrain_snow.dds"}, {tex_forest_brdf, "terrain_forest_brdf.dds"},
		{tex_rock_brdf, "terrain_rock_brdf.dds"}};
	for (const auto& [name, file] : dds)
		textures[name] = std::make_unique<texture>(dir + file, true, texture::LINEAR_MIPMAP_LINEAR,
							   texture::REPEAT);
	// The configured value is a percentage: 1 gives 0.01.
	tex_stretch_factor = cfg::instance().getf("terrain_texture_resolution") / 100.0f;
}

template <class T>
terrain<T>::terrain(const std::string& header_file, const std::string& tile_dir, unsigned num_levels_,
		    typename tile_cache<T>::clock now)
	: num_levels(num_levels_)
{
	// No textures are loaded, so get_texture returns null for all ten.
	read_description(header_file, tile_dir, std::move(now));
}

template <class T>
terrain<T>::~terrain() = default;

template <class T>
void terrain<T>::read_description(const std::string& header_file, const std::string& tile_dir,
				  typename tile_cache<T>::clock now)
{
	xml_doc doc(header_file);
	doc.load();
	xml_elem root = doc.child("ovix-map");
	resolution = root.child("resolution").attri("value");
	xml_elem h = root.child("height");
	max_height = h.attri("max");
	min_height = h.attri("min");
	tile_size = root.child("tile_size").attri("value");
	xml_elem b = root.child("bounds");
	bounds = vector2t<int>(b.attri("x"), b.attri("y"));
	xml_elem o = root.child("origin");
	origin = vector2t<int>(o.attri("x"), o.attri("y"));
	xml_elem n = root.child("noise");
	noise_h = float(n.attrf("h"));
	noise_lacunarity = float(n.attrf("lacunarity"));
	noise_offset = float(n.attrf("offset"));
	noise_scale = float(n.attrf("scale"));
	noise_coord_factor = float(n.attrf("coord_factor"));
	noise_gain = float(n.attrf("gain"));
	noise_octaves = float(n.attrf("ocatves"));
	sample_spacing = root.child("sample_spacing").attrf("value");

	if (!is_tile_side(tile_size))
		throw error("terrain description " + header_file + ": tile_size " + std::to_string(tile_size)
			    + " is not a power of two of at most 256");
	// Sample positions are sample_spacing times a sample index of up to an int's range, and
	// go on as floats into the map projection: a spacing beyond this (m) gives infinite
	// positions there. Real terrains space their samples tens of metres apart.
	constexpr double max_sample_spacing_m = 1e6;
	if (!(sample_spacing > 0.0) || !(sample_spacing <= max_sample_spacing_m))
		throw error("terrain description " + header_file + ": sample_spacing must be above 0 and at most "
			    + std::to_string(long(max_sample_spacing_m)) + " m");
	if (bounds.x <= 0 || bounds.y <= 0)
		throw error("terrain description " + header_file + ": the bounds " + std::to_string(bounds.x) + " x "
			    + std::to_string(bounds.y) + " hold no samples");
	// num_levels is unsigned; a value of 0 would make the tile level int(0) - 1 = -1.
	if (num_levels < 1)
		throw error("terrain description " + header_file + ": a terrain needs at least one detail level");

	// There are num_levels + 1 octaves, and add_noise uses at most num_levels - 1 of them, so
	// exponent_array is never read past its end.
	fractal = std::make_unique<fractal_noise>(noise_h, noise_lacunarity, noise_offset, noise_gain,
						  int(num_levels) + 1);
	tilecache = std::make_unique<tile_cache<T>>(tile_dir, bounds.y, bounds.x, tile_size, 0u, 300000u,
						    std::move(now));
}

template <class T>
void terrain<T>::compute_heights(int detail, const vector2t<int>& bl, const vector2t<int>& sz, float* dest,
				 unsigned stride, unsigned line_stride, bool /*noise*/)
{
	store_patch(generate_patch(detail, bl, sz), dest, stride, line_stride);
}

template <class T>
void terrain<T>::get_min_max_height(double& minh, double& maxh) const
{
	minh = double(min_height);
	maxh = double(max_height);
}

template <class T>
bivector<float> terrain<T>::tile_patch(const vector2t<int>& bl, const vector2t<int>& sz)
{
	// Tile heights belong to detail num_levels - 1, whose samples are sample_spacing * 2^detail
	// metres apart: with a 10 m spacing and 4 levels, that is 80 m.
	const int detail = int(num_levels) - 1;
	const double step = std::ldexp(sample_spacing, detail);
	bivector<float> r(sz);
	for (int y = 0; y < sz.y; ++y)
		for (int x = 0; x < sz.x; ++x) {
			const vector2t<float> p(float((bl.x + x) * step), float((bl.y + y) * step));
			const vector2t<float> geo = transform_real_to_geo(p);
			// geo is in degrees and resolution in samples per degree: at 120 samples per degree,
			// 1.5 degrees is sample 180 plus origin.
			const vector2t<int> sample(tile_sample(double(geo.x) * resolution + origin.x),
						   tile_sample(double(geo.y) * resolution + origin.y));
			r.at(x, y) = float(tilecache->get_value(sample));
		}
	return r;
}

template <class T>
bivector<float> terrain<T>::generate_patch(int detail, const vector2t<int>& bl, const vector2t<int>& sz)
{
	const int tile_level = int(num_levels) - 1;
	// There is no lower bound: finer details simply recurse further, halving the spacing once per
	// level.
	if (detail > tile_level)
		throw error("terrain: invalid detail level " + std::to_string(detail) + " requested, the finest is 0"
			    + " and the coarsest " + std::to_string(tile_level));
	bivector<float> r;
	if (detail == tile_level) {
		r = tile_patch(bl, sz);
	} else {
		// The coarser rectangle with a margin wide enough that the wrap-around of the
		// upsampling never reaches a returned value.
		const vector2t<int> cbl(half_floor(bl.x) - 1, half_floor(bl.y) - 1);
		const vector2t<int> csz(half_floor(bl.x + sz.x) + 2 - cbl.x, half_floor(bl.y + sz.y) + 2 - cbl.y);
		// o equals bl - 2 * cbl, so upsampled value o falls on sample bl. For bl.x = -3,
		// half_floor gives -2, so cbl.x = -3 and o.x = 3.
		const vector2t<int> o((bl.x & 1) + 2, (bl.y & 1) + 2);
		r = generate_patch(detail + 1, cbl, csz).smooth_upsampled(true).sub_area(o, sz);
	}
	// The tile level gets noise as well whenever num_levels > 1, since its detail is then at least
	// 1.
	add_noise(r, detail, bl);
	return r;
}

template <class T>
void terrain<T>::add_noise(bivector<float>& patch, int detail, const vector2t<int>& bl) const
{
	// Detail -1 gets none; detail 0 has amplitude 0, which would add exactly nothing.
	if (detail <= 0)
		return;
	// The amplitude grows linearly with detail, so coarser levels get larger noise.
	const double amplitude = double(noise_scale) * detail;
	const double c = noise_coord_factor;
	// Sample i of detail d lies at i * 2^d spacings, so fine sample 2i of detail d - 1 and coarse
	// sample i get the same x, y noise coordinates.
	const double k = std::ldexp(1.0, detail + 1);
	// Coarser details take fewer octaves. The tile level takes only one, so the loop below does
	// not run.
	const int n_oct = int(num_levels) - detail;
	const fractal_noise& f = *fractal;
	std::vector<float>& values = patch.data();
	const vector2t<int>& sz = patch.get_size();
	for (int y = 0; y < sz.y; ++y)
		for (int x = 0; x < sz.x; ++x) {
			float& v = values[size_t(y) * sz.x + x];
			// The height itself is the third noise coordinate, so the same position at different
			// heights gets different noise.
			vector3t<double> p(c * (double(bl.x + x) * k), c * (double(bl.y + y) * k), c * double(v));
			// Hybrid multifractal: each octave is weighted by the octaves below it.
			double r = (simplex_noise::noise(p, 1, 1.0f) + f.offset) * f.exponent_array[0];
			double weight = r;
			for (int i = 1; i < n_oct; ++i) {
				p = p * f.lacunarity;
				// Capping the weight at 1 keeps one octave from scaling the next one up.
				if (weight > 1.0)
					weight = 1.0;
				const double s = (simplex_noise::noise(p, 1, 1.0f) + f.offset) * f.exponent_array[i];
				const double increment = weight * s;
				r += increment;
				weight = increment;
			}
			double val = amplitude * r;
			// A zero height also sinks: v = 0 with val = 3 becomes -3.
			if (v <= 0.0f && val > 0.0)
				val = -val;
			if (v >= 0.0f && val < 0.0)
				val = -val;
			v = float(double(v) + val);
		}
}

template <class T>
double terrain<T>::uni()
{
	// The product stays far below 2^53, so fmod is exact. The first call also brings the start
	// value 1349555 into range.
	random_seed = int(std::fmod(double(random_seed) * 1366.0 + 150889.0, 714025.0));
	// Seeds lie in 0 .. 714024, so the result is in [0, 1).
	return double(random_seed) / 714025.0;
}

template <class T>
double terrain<T>::gauss_noise()
{
	if (have_spare_gauss) {
		have_spare_gauss = false;
		return spare_gauss;
	}
	double a, b, q;
	// Pairs outside the unit circle are rejected (the polar method). Each accepted pair yields two
	// normal values, and one of them is kept for the next call.
	do {
		a = 2.0 * uni() - 1.0;
		b = 2.0 * uni() - 1.0;
		q = a * a + b * b;
	} while (q >= 1.0);
	const double fac = std::sqrt(-2.0 * std::log(q) / q);
	spare_gauss = a * fac;
	have_spare_gauss = true;
	return b * fac;
}

// Only terrain<short> is instantiated, which lets the member definitions stay out of the header.
template class terrain<short>;
