/*
 * Checks the sonar's noise model by hand-worked numbers: the fixed band tables, ambient sea noise
 * per sea state, the weighted total, a typical signature's received strength after spreading and
 * absorption, the ship class picked from a spectrum's shape, and the directional gain of the
 * hydrophone array. Each test builds its values directly from `noise`, `noise_signature` or
 * `compute_signal_strength_GHG` and compares them with expected values, in decibels where that
 * makes the arithmetic plain. No test relies on state left by another.
 */
#include "vessels/sonar.h"

#include "foundation/error.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(noise, a_default_spectrum_is_near_silence_in_every_band)
{
	// A default-built spectrum is compared exactly, so each band must hold 1e-10 itself and not
	// merely something close to it.
	const noise n;
	for (unsigned i = 0; i < noise::nr_of_bands; ++i)
		EXPECT_EQ(1e-10, n[i]);
}

TEST(noise, the_band_tables_hold_their_values)
{
	// The four bands in Hz, with their typical frequencies and strength weights; the loop also
	// checks that each typical frequency lies strictly inside its band.
	const double lower[] = {20, 1000, 3000, 6000};
	const double upper[] = {1000, 3000, 6000, 7000};
	const double typical[] = {900, 2500, 5000, 6800};
	const double weight[] = {1, 0.9, 0.8, 0.7};
	for (unsigned i = 0; i < noise::nr_of_bands; ++i) {
		EXPECT_EQ(lower[i], noise::frequency_band_lower_limit[i]);
		EXPECT_EQ(upper[i], noise::frequency_band_upper_limit[i]);
		EXPECT_EQ(typical[i], noise::typical_frequency[i]);
		EXPECT_EQ(weight[i], noise::frequency_band_strength_factor[i]);
		// Each band's typical frequency lies inside it.
		EXPECT_LT(lower[i], typical[i]);
		EXPECT_LT(typical[i], upper[i]);
	}
	// One decibel of power is the factor 10^0.1; the tolerance leaves room for the stored digits
	// of the constant.
	EXPECT_NEAR(std::pow(10.0, 0.1), noise::dB_base, 1e-11);
}

TEST(noise, the_calm_sea_is_the_background_level_of_each_band)
{
	// Sea state 0 gives the background alone: 8, 10, 5 and 2 dB in bands 0 to 3.
	const noise n = noise::compute_ambient_noise_strength(0.0);
	const double expected[] = {std::pow(10.0, 0.8), 10.0, std::pow(10.0, 0.5), std::pow(10.0, 0.2)};
	for (unsigned i = 0; i < noise::nr_of_bands; ++i)
		EXPECT_NEAR(expected[i], n[i], expected[i] * 1e-10) << "band " << i;
	// Sea state 1 adds 60, 50, 40 and 30 dB.
	const noise rough = noise::compute_ambient_noise_strength(1.0);
	const double added_db[] = {60, 50, 40, 30};
	for (unsigned i = 0; i < noise::nr_of_bands; ++i)
		EXPECT_NEAR(added_db[i], 10.0 * std::log10(rough[i] / n[i]), 1e-9) << "band " << i;
}

TEST(noise, the_total_weighs_the_higher_bands_less)
{
	// Each band times its strength factor: 1·1 + 2·0.9 + 3·0.8 + 4·0.7 = 1 + 1.8 + 2.4 + 2.8 = 8.
	EXPECT_DOUBLE_EQ(1 + 0.9 * 2 + 0.8 * 3 + 0.7 * 4, noise(1, 2, 3, 4).compute_total_noise_strength());
}

TEST(noise_signature, a_class_signature_is_its_typical_row_with_speed_factor_one)
{
	for (unsigned c = 0; c < noise_signature::nr_of_typical_signatures; ++c) {
		// The index picks a row of `typical_noise_signature`, and each band's speed factor starts
		// at 1.
		const noise_signature sig(c);
		for (unsigned i = 0; i < noise::nr_of_bands; ++i) {
			EXPECT_EQ(noise_signature::typical_noise_signature[c][i], sig.bands[i].basic_level);
			EXPECT_EQ(1.0, sig.bands[i].speed_factor);
		}
	}
	EXPECT_EQ(200, noise_signature::typical_noise_signature[0][0]);
	EXPECT_EQ(70, noise_signature::typical_noise_signature[4][3]);
	// Index 5 lies past the rows read here and throws `error`.
	EXPECT_THROW(noise_signature(5u), error);
}

TEST(noise_signature, the_received_strength_falls_with_spreading_and_absorption)
{
	const noise_signature warship(0u);
	// Closer than a metre counts as one metre.
	const noise at0 = warship.compute_signal_strength(0.0, 0.0, false);
	// A distance of 0 and a distance of 1 m must give identical bands.
	const noise at1 = warship.compute_signal_strength(1.0, 0.0, false);
	for (unsigned i = 0; i < noise::nr_of_bands; ++i)
		EXPECT_EQ(at1[i], at0[i]);
	// dB_base carries 12 digits of 10^0.1, which shows at 200 dB in the eighth.
	EXPECT_NEAR(200 - 0.000066147, 10.0 * std::log10(at1[0]), 1e-7);

	// 1000 m at 5 m/s with cavitation: L + 5 + 2 - 60 dB - 1000 m of absorption; band 3
	// (20 dB) is gone.
	const noise far = warship.compute_signal_strength(1000.0, 5.0, true);
	// Bands 0 to 2 keep the row's level plus 5 and 2 dB, less 60 dB of spreading (20·log10 1000)
	// and 1000 m times each band's absorption per metre.
	for (unsigned i = 0; i < 3; ++i) {
		const double expected_db = noise_signature::typical_noise_signature[0][i] + 5 + 2 - 60 -
					   1000 * noise::noise_absorption[i];
		EXPECT_NEAR(expected_db, 10.0 * std::log10(far[i]), 1e-7) << "band " << i;
	}
	// Band 3 falls below 0 dB and comes back as exactly 0.
	EXPECT_EQ(0.0, far[3]);
}

TEST(noise_signature, a_band_below_zero_decibels_is_exactly_silent)
{
	// The torpedo row's 10 dB in band 0 is gone after 10 m of spreading (20 dB).
	const noise n = noise_signature(4u).compute_signal_strength(10.0, 0.0, false);
	// 10 dB less 20 dB of spreading is -10 dB, which gives 0 and not 10^-1.
	EXPECT_EQ(0.0, n[0]);
	EXPECT_GT(n[1], 1.0);
	// Far beyond every band's reach all bands are 0, never a tiny positive value.
	const noise gone = noise_signature(0u).compute_signal_strength(1e7, 0.0, false);
	for (unsigned i = 0; i < noise::nr_of_bands; ++i)
		EXPECT_EQ(0.0, gone[i]);
}

TEST(noise, the_ship_class_is_the_nearest_typical_shape)
{
	struct shape_case
	{
		noise spectrum;
		int expected;
	};
	// The fourth case is the third times ten, so an equal class shows that only the ratios between
	// bands decide.
	const shape_case cases[] = {
		{noise(50, 50, 40, 30), 3},
		{noise(10, 40, 80, 70), 4},
		{noise(200, 150, 60, 20), 0},
		// Only the shape counts, not the level.
		{noise(2000, 1500, 600, 200), 0},
		{noise(100, 120, 80, 60), 1},
		{noise(120, 100, 80, 40), 2},
		// No positive band: no class.
		{noise(0, 0, 0, 0), -1},
	};
	// A failure prints the four bands of the spectrum that gave the wrong class.
	for (const shape_case& c : cases)
		EXPECT_EQ(c.expected, c.spectrum.determine_shipclass())
			<< c.spectrum[0] << " " << c.spectrum[1] << " " << c.spectrum[2] << " " << c.spectrum[3];
}

TEST(hydrophone_array, the_gain_narrows_with_frequency_and_is_zero_beyond_ninety_degrees)
{
	for (double f : noise::typical_frequency) {
		// On the axis the gain is 1 at every typical frequency; at 90 degrees off (130 against 40)
		// and opposite it is 0.
		EXPECT_NEAR(1.0, compute_signal_strength_GHG(angle(40), f, angle(40)), 1e-9) << f;
		EXPECT_EQ(0.0, compute_signal_strength_GHG(angle(130), f, angle(40))) << f;
		EXPECT_EQ(0.0, compute_signal_strength_GHG(angle(0), f, angle(180))) << f;
	}
	// 20 degrees off: cos(20)^(0.04 f).
	const double c20 = std::cos(20.0 * M_PI / 180.0);
	// The exponent is 0.04·f: 36 at 900 Hz and 272 at 6800 Hz, so the tolerance shrinks as the
	// gain gets smaller.
	EXPECT_NEAR(std::pow(c20, 36.0), compute_signal_strength_GHG(angle(20), 900, angle(0)), 1e-4);
	EXPECT_NEAR(std::pow(c20, 272.0), compute_signal_strength_GHG(angle(-20), 6800, angle(0)), 1e-6);
	// At the same 20 degrees off, the higher frequency hears less, so its beam is narrower.
	EXPECT_GT(compute_signal_strength_GHG(angle(20), 900, angle(0)),
		  compute_signal_strength_GHG(angle(20), 6800, angle(0)));
	// Directions wrap: 350 and 10 are 20 degrees apart.
	EXPECT_NEAR(compute_signal_strength_GHG(angle(20), 900, angle(0)),
		    compute_signal_strength_GHG(angle(350), 900, angle(10)), 1e-9);
}

}
