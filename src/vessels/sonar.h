// The acoustic model of passive listening: sound split into four frequency bands, the sea's
// ambient noise, a vessel's noise signature with the strength that reaches a listener, the
// guess of the kind of vessel from the shape of a spectrum, and the directional gain of the
// hull hydrophone array. Also the record of one passive-sonar contact.
//
// Strengths are linear power ratios (a level of L dB is dB_base^L) until the listening query
// turns them into decibels for the displays and the sonar operator.
#pragma once

#include "math/angle.h"
#include "math/vector2.h"

#include <array>

class noise
{
public:
	static constexpr unsigned nr_of_bands = 4;

	// Band tables, band 0 lowest.
	static const double frequency_band_lower_limit[nr_of_bands];	// Hz
	static const double frequency_band_upper_limit[nr_of_bands];	// Hz
	static const double typical_frequency[nr_of_bands];		// Hz, for the array gain
	static const double background_noise[nr_of_bands];		// dB at sea state 0
	static const double seastate_factor[nr_of_bands];		// dB per unit of sea state
	static const double noise_absorption[nr_of_bands];		// dB per metre
	static const double frequency_band_strength_factor[nr_of_bands];	// weight in the total

	/// 10^0.1: a level of L dB is the power ratio dB_base^L.
	static constexpr double dB_base = 1.25892541179;
	/// dB added to every band of a vessel whose screws cavitate.
	static constexpr double cavitation_noise = 2.0;

	/// Every band 1e-10 (silence that still has a logarithm).
	noise() { bands.fill(1e-10); }
	noise(double b0, double b1, double b2, double b3) : bands{b0, b1, b2, b3} {}

	double& operator[](unsigned i) { return bands[i]; }
	double operator[](unsigned i) const { return bands[i]; }
	noise& operator+=(const noise& o)
	{
		for (unsigned i = 0; i < nr_of_bands; ++i)
			bands[i] += o.bands[i];
		return *this;
	}
	noise operator+(const noise& o) const { return noise(*this) += o; }

	/// The sea's own noise at sea state s.
	static noise compute_ambient_noise_strength(double sea_state);
	/// The bands weighted by frequency_band_strength_factor and summed.
	double compute_total_noise_strength() const;
	/// Index of the typical signature (noise_signature::typical_noise_signature) whose shape,
	/// both scaled to their largest band, lies nearest; -1 when no band is positive.
	int determine_shipclass() const;

private:
	std::array<double, nr_of_bands> bands;
};

/// How loud a vessel is: per band a level in dB when stopped and its rise per m/s of speed.
class noise_signature
{
public:
	struct band
	{
		double basic_level = 0;	// dB
		double speed_factor = 0;	// dB per m/s
	};

	static constexpr unsigned nr_of_typical_signatures = 5;
	/// Base levels in dB per band, one row per ship class (warship, escort, merchant,
	/// submarine, torpedo).
	static const double typical_noise_signature[nr_of_typical_signatures][noise::nr_of_bands];

	noise_signature() = default;
	/// The typical row of a ship class with speed factor 1 in every band; `error` for a class
	/// outside 0..4.
	explicit noise_signature(unsigned shipclass);

	/// The strength of this source received `distance` metres away (closer than 1 m counts
	/// as 1 m) at `speed` m/s; a band whose level falls below 0 dB gives exactly 0.
	noise compute_signal_strength(double distance, double speed, bool cavitation) const;

	std::array<band, noise::nr_of_bands> bands;
};

/// Gain of the hull hydrophone array for a contact at relative bearing a while listening
/// towards b, at frequency f Hz: max(cos(a - b), 0)^(0.04 f). Higher bands have narrower beams.
double compute_signal_strength_GHG(angle a, double frequency, angle b);

/// A passive-sonar contact: where it is heard and the ship class it belongs to.
struct sonar_contact
{
	vector2t<double> pos;
	int type = 0;	// ship class, 0 warship .. 4 torpedo

	sonar_contact() = default;
	sonar_contact(const vector2t<double>& p, int t) : pos(p), type(t) {}
};
