/*
 * Gives every height source one way to compute normals and one way to copy a patch into a caller's
 * strided buffer. compute_normals asks the subclass's compute_heights for a grid one sample larger
 * on every side and builds each normal from its four neighbours; subclasses call store_patch so
 * that their results follow the stride rules of compute_heights.
 */
#include "land/height_generator.h"

#include "render/texture.h"

#include <cmath>
#include <vector>

height_generator::height_generator() = default;

height_generator::~height_generator() = default;

void height_generator::compute_normals(int detail, const vector2t<int>& bl, const vector2t<int>& sz,
				       vector3t<float>* dest)
{
	const int W = sz.x + 2;
	std::vector<float> h(size_t(W) * size_t(sz.y + 2), 0.0f);
	// Stride 0 and line stride 0 pack the padded grid row by row, W values per row, which is what
	// the indexing below expects.
	compute_heights(detail, bl - vector2t<int>(1, 1), sz + vector2t<int>(2, 2), h.data(), 0, 0, true);
	// 2^detail as a factor: detail 3 gives 8 and detail -1 gives 0.5.
	const double s = detail >= 0 ? double(1 << detail) : 1.0 / double(1 << -detail);
	// The sample distance of this detail in metres, rounded to float as the normals are.
	const float L = float(0.5 * sample_spacing * s) * 2.0f;
	for (int y = 0; y < sz.y; ++y)
		for (int x = 0; x < sz.x; ++x) {
			// Index of sample (x, y) inside the padded grid, which is shifted by one row and one
			// column.
			const int i = (y + 1) * W + (x + 1);
			const float dx = h[i - 1] - h[i + 1];	// west minus east
			const float dy = h[i - W] - h[i + W];	// south minus north
			const float len = std::sqrt(L * L + dx * dx + dy * dy);
			dest[size_t(y) * sz.x + x] = vector3t<float>(dx / len, dy / len, L / len);
		}
}

void height_generator::store_patch(const bivector<float>& patch, float* dest, unsigned stride, unsigned line_stride)
{
	const vector2t<int>& sz = patch.get_size();
	if (stride == 0)
		stride = 1;
	if (line_stride == 0)
		line_stride = unsigned(sz.x) * stride;
	const std::vector<float>& v = patch.data();
	for (int y = 0; y < sz.y; ++y)
		for (int x = 0; x < sz.x; ++x)
			dest[size_t(y) * line_stride + size_t(x) * stride] = v[size_t(y) * sz.x + x];
}
