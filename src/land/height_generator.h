// The source of terrain heights and normals that the clipmap renderer draws, for any
// rectangle of samples at any detail level, plus the ten terrain textures its shader samples.
//
// Detail 0 is the finest grid, samples sample_spacing metres apart; detail d has them
// sample_spacing * 2^d apart, and sample (i, j) of detail d lies at world position
// (i, j) * 2^d * sample_spacing metres (x east, y north). Detail -1 (half the spacing of
// detail 0) is accepted too: the renderer takes the normals of its finest level from it.
#pragma once

#include "math/bivector.h"
#include "math/vector2.h"
#include "math/vector3.h"

#include <array>
#include <memory>

class texture;

class height_generator
{
public:
	/// The terrain textures, in the order the fields are kept.
	enum texture_name
	{
		tex_sand,
		tex_mud,
		tex_forest,
		tex_grass,
		tex_rock,
		tex_snow,
		tex_forest_brdf,
		tex_rock_brdf,
		tex_base,
		tex_noise,
		nr_of_textures
	};

	height_generator();
	virtual ~height_generator();
	height_generator(const height_generator&) = delete;
	height_generator& operator=(const height_generator&) = delete;

	/// Writes the height (m) of sample bl + (x, y) of `detail` to dest[y * line_stride + x *
	/// stride] for 0 <= x < sz.x, 0 <= y < sz.y, leaving the elements between untouched.
	/// stride 0 means 1, line_stride 0 means sz.x * stride. The noise flag is not looked at.
	virtual void compute_heights(int detail, const vector2t<int>& bl, const vector2t<int>& sz, float* dest,
				     unsigned stride = 0, unsigned line_stride = 0, bool noise = true) = 0;

	/// Writes sz.x * sz.y unit normals of the rectangle, row by row from the bottom row,
	/// from the heights of the rectangle grown by one sample on every side.
	virtual void compute_normals(int detail, const vector2t<int>& bl, const vector2t<int>& sz,
				     vector3t<float>* dest);

	/// The heights the terrain may reach, metres.
	virtual void get_min_max_height(double& minh, double& maxh) const = 0;

	double get_sample_spacing() const { return sample_spacing; }
	unsigned get_log2_color_res_factor() const { return log2_color_res_factor; }
	float get_tex_stretch_factor() const { return tex_stretch_factor; }
	/// One of the terrain textures; null while the implementation has not loaded it.
	const texture* get_texture(texture_name t) const { return textures[t].get(); }

protected:
	/// Writes the values of a patch as compute_heights promises: value (x, y) to
	/// dest[y * line_stride + x * stride], a stride of 0 meaning 1 and a line stride of 0
	/// the patch width times the stride.
	static void store_patch(const bivector<float>& patch, float* dest, unsigned stride, unsigned line_stride);

	double sample_spacing = 1.0;		///< metres between samples of detail 0
	unsigned log2_color_res_factor = 1;	///< log2 of normal-texture to vertex resolution
	std::array<std::unique_ptr<texture>, nr_of_textures> textures;
	float tex_stretch_factor = 0.01f;	///< terrain texture scale, divided by 2^level per level
};
