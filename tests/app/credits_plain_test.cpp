// The plain around the credits' canyon as the ground's pictures see it: unchanged within the
// canyon, pressed together beyond, so that no pixel of the flight covers more than a few
// repeats of the finest picture (the grass, 12 units). Unpressed, a pixel near the horizon
// covered hundreds, and the software renderer's anisotropic filter then sampled one frame
// of the flight without end.
#include "app/credits_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The credits' view: 90 degrees across a 1024 x 768 picture.
constexpr int picture_w = 1024, picture_h = 768;
constexpr double grass_period = 12.0;

/// Where the ray through pixel (x, y) of the camera's picture meets the level plain, if it
/// does so within the plain's reach.
bool plain_under_pixel(const camera& c, double x, double y, vector2f& hit)
{
	const vector3t<double> d = c.view_direction();
	// the view matrix's rows, at right angles to each other
	const vector3t<double> s(d.y, -d.x, 0), u(-d.x * d.z, -d.y * d.z, d.x * d.x + d.y * d.y);
	const double right = (2 * x / picture_w - 1), up = (1 - 2 * y / picture_h) * picture_h / picture_w;
	const vector3t<double> ray = s * (right / s.square_length()) + u * (up / u.square_length()) + d;
	if (ray.z >= 0)
		return false;
	const vector3t<double> p = c.pos + ray * (-c.pos.z / ray.z);
	if (std::abs(p.x) > canyon::skirt_extent || std::abs(p.y) > canyon::skirt_extent)
		return false;
	hit = vector2f(float(p.x), float(p.y));
	return true;
}

/// The most repeats of the grass one pixel of the camera's picture spans on the plain, with
/// the pictures' places taken through place.
template <typename Place>
double widest_pixel(const camera& c, Place place)
{
	double widest = 0;
	for (int x = 0; x + 1 < picture_w; x += 16)
		for (int y = 0; y + 1 < picture_h; ++y) {
			vector2f p, right, below;
			if (!plain_under_pixel(c, x, y, p))
				continue;
			const vector2f q = place(p);
			if (plain_under_pixel(c, x + 1, y, right))
				widest = std::max(widest, double((place(right) - q).length()));
			if (plain_under_pixel(c, x, y + 1, below))
				widest = std::max(widest, double((place(below) - q).length()));
		}
	return widest / grass_period;
}

}

TEST(credits_plain, pictures_keep_their_places_in_the_canyon_and_stay_within_reach_beyond)
{
	// The canyon's corners lie within the edge: nothing there moves.
	for (const vector2f p : {vector2f(-256, -256), vector2f(254, 254), vector2f(0, 0), vector2f(-256, 254)})
		EXPECT_EQ(canyon::plain_place(p), p);
	// Beyond, the place keeps its direction, rises with the distance and never reaches past
	// edge + reach, also for the plain's far corner and for places only a broken
	// interpolation gives.
	float last = 0;
	for (float r : {100.0f, 384.0f, 400.0f, 1000.0f, 5000.0f, 20000.0f, 28284.3f, 1e6f}) {
		const vector2f p(0.6f * r, -0.8f * r);
		const vector2f q = canyon::plain_place(p);
		const float len = q.length();
		EXPECT_GT(len, last) << r;
		EXPECT_LE(len, canyon::plain_edge + canyon::plain_reach + 1e-2f) << r;
		EXPECT_NEAR(q.x * p.y - q.y * p.x, 0, 1e-3f * len * r) << "same direction at " << r;
		last = len;
	}
	// No step at the edge: just past it a unit of plain is still nearly a unit.
	const float a = canyon::plain_place(vector2f(canyon::plain_edge + 1, 0)).x;
	const float b = canyon::plain_place(vector2f(canyon::plain_edge + 2, 0)).x;
	EXPECT_NEAR(b - a, 1.0f, 0.01f);
}

TEST(credits_plain, no_pixel_of_the_flight_covers_more_than_a_few_repeats_of_the_grass)
{
	// The landscape of the seed the window test flies over, whose camera at 280.185 s hung
	// the renderer with a pixel spanning hundreds of repeats of the grass.
	std::srand(1941);
	const std::vector<float> samples = canyon::make_samples(canyon::credits_size, canyon::credits_size);
	const heightmap hm(samples, canyon::credits_size, canyon::credits_size, vector2f(heightmap::credits_min, heightmap::credits_min),
			   vector2f(heightmap::credits_max, heightmap::credits_max),
			   vector2f(heightmap::credits_extent, heightmap::credits_extent));
	const auto path = make_credits_path(hm);
	const camera hung = camera_on_path(path, 280185);
	EXPECT_NEAR(hung.pos.x, -182.391, 0.01);
	EXPECT_NEAR(hung.pos.y, -44.865, 0.01);
	const auto as_is = [](const vector2f& p) { return p; };
	EXPECT_GT(widest_pixel(hung, as_is), 300) << "the unpressed plain near the horizon";
	EXPECT_LT(widest_pixel(hung, canyon::plain_place), 4);

	// The whole loop, every half second.
	double widest = 0;
	long long at = 0;
	for (long long ms = 0; ms < 120000; ms += 500) {
		const double w = widest_pixel(camera_on_path(path, ms), canyon::plain_place);
		if (w > widest) {
			widest = w;
			at = ms;
		}
	}
	EXPECT_LT(widest, 4) << "at " << at << " ms";
}
