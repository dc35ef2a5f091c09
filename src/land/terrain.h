// The terrain of every game: the coarsest heights come from 16-bit height tiles through a
// tile cache, and each finer detail level is the smooth upsampling of the next coarser one
// plus fractal simplex noise, so the ground shows detail far below the stored resolution.
//
// The description file (root "ovix-map") names the tile grid: "resolution" (samples per
// degree), "height" (min, max in m), "tile_size", "bounds" (data size in samples), "origin"
// (data sample of longitude 0, latitude 0), "noise" and "sample_spacing". Tile samples are
// found by the geographic position of a world point (transform_real_to_geo).
//
// Heights are never cached above the tile level: every request recomputes its chain of
// coarser patches. The noise always takes the sign of the height it is added to, so land
// only rises, the sea floor only sinks, and no sample crosses sea level by noise.
#pragma once

#include "land/height_generator.h"
#include "land/tile_cache.h"
#include "math/bivector.h"

#include <memory>
#include <string>
#include <vector>

template <class T>
class terrain : public height_generator
{
public:
	/// The game's terrain: reads the description, loads the ten textures and reads tiles
	/// from tile_dir (ending with a slash) with the display's clock. num_levels detail
	/// levels: num_levels - 1 is the tile level. Throws `error` (xml_error for the file, the
	/// texture's error, or naming the file for a bad tile size or sample spacing).
	terrain(const std::string& header_file, const std::string& tile_dir, unsigned num_levels);
	/// The heights alone, without textures, with the given tile clock: for tools and tests.
	terrain(const std::string& header_file, const std::string& tile_dir, unsigned num_levels,
		typename tile_cache<T>::clock now);
	~terrain() override;

	void compute_heights(int detail, const vector2t<int>& bl, const vector2t<int>& sz, float* dest,
			     unsigned stride = 0, unsigned line_stride = 0, bool noise = true) override;
	void get_min_max_height(double& minh, double& maxh) const override;

	/// The heights of the sz.x x sz.y samples from bl of `detail` (value (x, y) belongs to
	/// sample bl + (x, y)). Throws `error` for a detail above num_levels - 1.
	bivector<float> generate_patch(int detail, const vector2t<int>& bl, const vector2t<int>& sz);

	/// The next number in [0, 1) of the terrain's own generator.
	double uni();
	/// The next normally distributed number (mean 0, deviation 1) of that generator.
	double gauss_noise();

	unsigned get_num_levels() const { return num_levels; }
	int get_resolution() const { return resolution; }
	const vector2t<int>& get_bounds() const { return bounds; }
	const vector2t<int>& get_origin() const { return origin; }

	/// The hybrid multifractal parameters; octaves is num_levels + 1.
	struct fractal_noise
	{
		fractal_noise(double h, double lacunarity, double offset, double gain, int octaves);

		double h, lacunarity, offset, gain;
		int octaves;
		std::vector<double> exponent_array;	///< entry i: lacunarity^(-i h)
	};
	const fractal_noise& get_fractal() const { return *fractal; }

private:
	std::unique_ptr<tile_cache<T>> tilecache;
	unsigned num_levels;
	int resolution = 0;		///< tile samples per degree
	int min_height = 0, max_height = 0;	///< metres, as the file states them
	int tile_size = 0;		///< tile side in samples
	vector2t<int> bounds;		///< size of the tile data in samples
	vector2t<int> origin;		///< tile-data sample of longitude 0, latitude 0
	float noise_h = 0, noise_lacunarity = 0, noise_offset = 0, noise_scale = 0, noise_coord_factor = 0,
	      noise_gain = 0, noise_octaves = 0;
	std::unique_ptr<fractal_noise> fractal;
	int random_seed = 1349555;
	bool have_spare_gauss = false;
	double spare_gauss = 0.0;

	/// Reads the description and sets up the cache; textures only when asked.
	void read_description(const std::string& header_file, const std::string& tile_dir,
			      typename tile_cache<T>::clock now);
	/// The tile-level heights of the rectangle.
	bivector<float> tile_patch(const vector2t<int>& bl, const vector2t<int>& sz);
	/// Adds the refinement noise of `detail` to every value of the patch.
	void add_noise(bivector<float>& patch, int detail, const vector2t<int>& bl) const;
};
