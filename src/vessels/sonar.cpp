/*
 * Builds the acoustic model: fixed band tables and class signatures feed ambient noise and a
 * vessel's received strength, and these combine into linear per-band strengths.
 * determine_shipclass matches a spectrum's shape against the class table, and
 * compute_signal_strength_GHG weights a contact by its bearing relative to the listening
 * direction.
 */
#include "vessels/sonar.h"

#include "foundation/error.h"

#include <algorithm>
#include <cmath>
#include <string>

const double noise::frequency_band_lower_limit[nr_of_bands] = {20, 1000, 3000, 6000};
const double noise::frequency_band_upper_limit[nr_of_bands] = {1000, 3000, 6000, 7000};
const double noise::typical_frequency[nr_of_bands] = {900, 2500, 5000, 6800};
const double noise::background_noise[nr_of_bands] = {8, 10, 5, 2};
const double noise::seastate_factor[nr_of_bands] = {60, 50, 40, 30};
const double noise::noise_absorption[nr_of_bands] = {6.6147e-05, 0.000842717, 0.004083938, 0.002744233};
const double noise::frequency_band_strength_factor[nr_of_bands] = {1, 0.9, 0.8, 0.7};

const double noise_signature::typical_noise_signature[nr_of_typical_signatures][noise::nr_of_bands] = {
	{200, 150, 60, 20},	// warship
	{100, 120, 80, 60},	// escort
	{120, 100, 80, 40},	// merchant
	{50, 50, 40, 30},	// submarine
	{10, 40, 80, 70},	// torpedo
};

noise noise::compute_ambient_noise_strength(double sea_state)
{
	noise n;
	for (unsigned i = 0; i < nr_of_bands; ++i)
		n.bands[i] = std::pow(dB_base, sea_state * seastate_factor[i] + background_noise[i]);
	return n;
}

double noise::compute_total_noise_strength() const
{
	double sum = 0;
	for (unsigned i = 0; i < nr_of_bands; ++i)
		sum += bands[i] * frequency_band_strength_factor[i];
	return sum;
}

int noise::determine_shipclass() const
{
	const double m = *std::max_element(bands.begin(), bands.end());
	// With no positive band the ratios are undefined (0/0 gives NaN); no row can then win
	// the comparison below, which is the intended "unknown".
	double best = 1e30;
	int result = -1;
	for (unsigned k = 0; k < noise_signature::nr_of_typical_signatures; ++k) {
		const double* row = noise_signature::typical_noise_signature[k];
		const double rowmax = *std::max_element(row, row + nr_of_bands);
		double d = 0;
		for (unsigned i = 0; i < nr_of_bands; ++i) {
			// Each spectrum is divided by its own loudest band, so only its shape counts, and a
			// loud and a quiet source of one class give the same distance.
			const double diff = bands[i] / m - row[i] / rowmax;
			d += diff * diff;
		}
		if (d < best) {
			best = d;
			result = int(k);
		}
	}
	return result;
}

noise_signature::noise_signature(unsigned shipclass)
{
	if (shipclass >= nr_of_typical_signatures)
		throw error("no typical noise signature for ship class " + std::to_string(shipclass));
	for (unsigned i = 0; i < noise::nr_of_bands; ++i)
		bands[i] = band{typical_noise_signature[shipclass][i], 1.0};
}

noise noise_signature::compute_signal_strength(double distance, double speed, bool cavitation) const
{
	// Clamping to 1 m keeps the spreading loss at 0 or more; 100 m gives 20·log10(100) = 40 dB,
	// plus 100 m times the band's absorption.
	const double d = std::max(distance, 1.0);
	const double spreading_loss = 20.0 * std::log10(d);
	noise result;
	for (unsigned i = 0; i < noise::nr_of_bands; ++i) {
		double level = bands[i].basic_level + bands[i].speed_factor * speed;
		if (cavitation)
			level += noise::cavitation_noise;
		const double received = level - spreading_loss - d * noise::noise_absorption[i];
		// A level below 0 dB becomes exactly 0 rather than a small ratio below 1.
		result[i] = received < 0 ? 0.0 : std::pow(noise::dB_base, received);
	}
	return result;
}

double compute_signal_strength_GHG(angle a, double frequency, angle b)
{
	const double g = (a - b).cos();
	// Beyond 90° the cosine is negative and the gain is 0; at 900 Hz the exponent is 36, which
	// narrows the beam sharply.
	return std::pow(std::max(g, 0.0), 0.04 * frequency);
}
