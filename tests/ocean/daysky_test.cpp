// The daylight sky model and its tone mapping against values worked out independently in
// double precision with library trigonometry: brightness by sun height, the night blue
// shift, and sky colours at noon and at dusk. Views a few hundredths of a radian from the
// sun are left out of the value table: there the arc cosine table bends the angle to the
// sun by design.
#include "ocean/daysky.h"
#include "ocean/tone_reproductor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float half_pi = std::numbers::pi_v<float> / 2;

/// Whether every component lies within a relative tolerance of the expected one.
::testing::AssertionResult near_rel(const float* got, const double* want, double rel)
{
	for (int i = 0; i < 3; ++i)
		if (std::fabs(got[i] - want[i]) > rel * std::fabs(want[i]) + 1e-7)
			return ::testing::AssertionFailure() << "component " << i << ": got " << got[i] << ", expected "
							     << want[i];
	return ::testing::AssertionSuccess();
}

::testing::AssertionResult near_rel(const colorf& got, const double* want, double rel)
{
	return near_rel(&got.r, want, rel);
}

TEST(daysky, brightness_factor_by_sun_elevation)
{
	const struct
	{
		float elevation;
		float factor;
	} cases[] = {
		{-0.5f, 50.0f},	 // night: half brightness
		{-1e-6f, 50.0f},
		{0.0f, 58.4320f},	 // 100 - 49 cos(0.3)^3.6
		{0.5f, 86.6594f},
		{1.2207963f, 100.0f},	 // full brightness from pi/2 - 0.35 up
		{1.5f, 100.0f},
	};
	for (const auto& c : cases)
		EXPECT_NEAR(daysky::brightness_factor(c.elevation), c.factor, 0.01f) << c.elevation;
	// just below the threshold it has all but reached 100
	EXPECT_GT(daysky::brightness_factor(1.2207f), 99.99f);
	EXPECT_LT(daysky::brightness_factor(1.2207f), 100.0f);
}

TEST(tone_reproductor, maps_luminance_to_display_colours)
{
	const struct
	{
		float x, y, Y;
		double rgb[3];
	} cases[] = {
		// photopic: chromaticity kept
		{0.3f, 0.32f, 10.0f, {0.0042374598, 0.0047404476, 0.0051462079}},
		{0.3f, 0.32f, 4.0f, {0.0023051808, 0.0025788064, 0.0027995403}},
		// mesopic: partly shifted toward the night blue
		{0.3f, 0.32f, 1.0f, {0.00085817279, 0.00098107727, 0.0011589654}},
		// scotopic: only the night blue is left
		{0.45f, 0.41f, 0.005f, {1.3528172e-05, 1.8960231e-05, 3.7662467e-05}},
	};
	const tone_reproductor t;
	for (const auto& c : cases) {
		float v[3] = {c.x, c.y, c.Y};
		t.xyY_to_RGB(v);
		EXPECT_TRUE(near_rel(v, c.rgb, 1e-4)) << "x " << c.x << " y " << c.y << " Y " << c.Y;
	}
}

TEST(tone_reproductor, full_night_takes_the_blue_of_night_vision)
{
	// at log10(Y) <= -2 any chromaticity becomes (0.25, 0.25): a blue with the same mix of
	// red, green and blue whatever colour the light had
	const tone_reproductor t;
	float orange[3] = {0.55f, 0.40f, 0.01f};
	float white[3] = {tone_reproductor::night_x, tone_reproductor::night_y, 0.01f};
	t.xyY_to_RGB(orange);
	t.xyY_to_RGB(white);
	for (int i = 0; i < 3; ++i)
		EXPECT_FLOAT_EQ(orange[i], white[i]) << i;
	EXPECT_NEAR(orange[2] / orange[0], 2.785, 0.01) << "blue about 2.8 times the red";
	EXPECT_GT(orange[2], orange[1]);

	// a shift that is only partial still keeps some of the light's own colour
	float dim_orange[3] = {0.55f, 0.40f, 0.5f};
	t.xyY_to_RGB(dim_orange);
	EXPECT_GT(dim_orange[0] / dim_orange[2], orange[0] / orange[2]);
}

TEST(tone_reproductor, darkness_and_bad_input_give_black)
{
	const tone_reproductor t;
	for (float Y : {0.0f, -3.0f}) {
		float v[3] = {0.3f, 0.3f, Y};
		t.xyY_to_RGB(v);
		for (float c : v)
			EXPECT_EQ(c, 0.0f) << "Y " << Y;
	}
	float no_green[3] = {0.3f, 0.0f, 5.0f};
	t.xyY_to_RGB(no_green);
	for (float c : no_green)
		EXPECT_EQ(c, 0.0f);
}

TEST(daysky, colours_at_noon_and_at_dusk)
{
	const struct
	{
		const char* what;
		float sun_az, sun_el, az, el;
		double rgb[3];
	} cases[] = {
		{"noon, toward the sun", 0.5f, 1.0f, 0.5f, 1.0f, {0.54774205, 0.69141037, 1.0012265}},
		{"noon, horizon away from the sun", 0.5f, 1.0f, 0.5f + std::numbers::pi_v<float>, 0.001f,
		 {0.60436925, 0.57862846, 0.68369646}},
		{"dusk, horizon beside the sun", 0.0f, 0.02f, 0.3f, 0.001f, {1.0235576, 0.67500660, 0.093248100}},
		{"dusk, horizon opposite", 0.0f, 0.02f, std::numbers::pi_v<float>, 0.001f,
		 {0.41291202, 0.33054344, 0.13741212}},
		{"dusk, zenith", 0.0f, 0.02f, 0.0f, half_pi, {0.074477774, 0.098180715, 0.12869850}},
	};
	for (const auto& c : cases) {
		const daysky sky(c.sun_az, c.sun_el, 2.0f);
		const colorf col = sky.get_color(c.az, c.el, c.sun_el);
		EXPECT_TRUE(near_rel(col, c.rgb, 3e-3)) << c.what;
		EXPECT_EQ(col.a, 1.0f) << c.what;
	}
	// the sunset glow is red and yellow, the sky overhead blue
	const daysky dusk(0.0f, 0.02f, 2.0f);
	const colorf glow = dusk.get_color(0.0f, 0.001f, 0.02f), zenith = dusk.get_color(0.0f, half_pi, 0.02f);
	EXPECT_GT(glow.r, 1.0f) << "components are not clamped";
	EXPECT_GT(glow.r, glow.b);
	EXPECT_GT(zenith.b, zenith.r);
}

TEST(daysky, zenith_shows_the_zenith_chromaticity_and_luminance)
{
	const daysky sky(1.0f, 0.6f, 2.0f);
	const colorf z = sky.get_color(2.0f, half_pi, 0.6f);
	float v[3] = {sky.get_zenith_x(), sky.get_zenith_y(), sky.get_zenith_luminance()};
	tone_reproductor().xyY_to_RGB(v);
	const float k = daysky::brightness_factor(0.6f);
	const double want[3] = {k * v[0], k * v[1], k * v[2]};
	EXPECT_TRUE(near_rel(z, want, 1e-3));
}

TEST(daysky, sky_is_mirror_symmetric_about_the_sun_azimuth)
{
	const daysky sky(0.8f, 0.3f, 2.0f);
	for (float d : {0.1f, 0.7f, 2.0f, 3.0f}) {
		const colorf a = sky.get_color(0.8f + d, 0.2f, 0.3f), b = sky.get_color(0.8f - d, 0.2f, 0.3f);
		const double want[3] = {b.r, b.g, b.b};
		EXPECT_TRUE(near_rel(a, want, 1e-4)) << d;
	}
}

TEST(daysky, default_sky_has_turbidity_two_and_the_sun_east_on_the_horizon)
{
	const daysky def, explicit_sky(0.0f, 0.0f, 2.0f);
	EXPECT_EQ(def.get_turbidity(), 2.0f);
	const colorf a = def.get_color(1.0f, 0.4f, 0.0f), b = explicit_sky.get_color(1.0f, 0.4f, 0.0f);
	EXPECT_EQ(a, b);
}

TEST(daysky, views_below_the_horizon_keep_about_the_horizons_colour)
{
	// The sea hides them in the game, but its reflection and the fog show them: black there
	// would draw a dark band along the horizon. Looking down turns the view from the sun, so
	// the colour drifts a little.
	const struct
	{
		const char* what;
		float sun_az, sun_el, az;
	} cases[] = {
		{"noon, away from the sun", 0.5f, 1.0f, 0.5f + std::numbers::pi_v<float>},
		{"afternoon, beside the sun", 0.0f, 0.4f, 1.0f},
		{"dusk, toward the sun", 0.0f, 0.02f, 0.3f},
	};
	for (const auto& c : cases) {
		const daysky sky(c.sun_az, c.sun_el, 2.0f);
		const colorf horizon = sky.get_color(c.az, 0.0f, c.sun_el);
		ASSERT_GT(horizon.r + horizon.g + horizon.b, 0.3f) << c.what;
		for (float el : {-0.01f, -0.1f, -0.5f}) {
			const colorf below = sky.get_color(c.az, el, c.sun_el);
			for (int i = 0; i < 3; ++i)
				EXPECT_NEAR((&below.r)[i], (&horizon.r)[i], 0.5f * (&horizon.r)[i])
					<< c.what << ", elevation " << el << ", component " << i;
		}
	}
}

TEST(daysky, views_at_and_below_the_horizon_stay_finite)
{
	// below the horizon cos(theta) turns negative, and exp(B / cos(theta)) would overflow
	for (float t : {2.0f, 6.0f}) {
		const daysky sky(0.0f, 0.4f, t);
		for (float el : {0.0f, -0.01f, -0.5f}) {
			const colorf c = sky.get_color(1.0f, el, 0.4f);
			EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b))
				<< "turbidity " << t << " elevation " << el;
		}
	}
}

}
