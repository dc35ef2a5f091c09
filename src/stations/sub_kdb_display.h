// The KDB hydrophone station: the desk of the rotating hydrophone of the early boats (until
// mid-1941), a bearing pointer on its dial, a turn knob the player drags to turn the listening
// direction and a volume knob. When the player lets go of the turn knob the operator sweeps
// round the pointer's bearing for the loudest noise, reports its bearing and strength (or
// that nothing stands out) and plays it, placed in its direction and louder with the volume knob.
#pragma once

#include "interface/user_display.h"
#include "math/angle.h"
#include "stations/hydrophone.h"
#include "stations/instruments.h"

#include <memory>
#include <utility>
#include <vector>

class game;

/// The bearing (relative to the listener's bow) and strength in dB of the loudest noise
/// found by climbing from `start` in steps of `step` degrees, at most `range` degrees; it stops
/// at the first drop after the first step (a local maximum, not the strongest of the circle).
std::pair<angle, double> find_peak_noise(angle start, double step, double range, game& g);

/// The station's search: a sweep of listening_range_deg either side of `start`, sampled every
/// listening_step_deg, for the loudest peak (a run of equally loud samples with quieter ones
/// on both sides; the one nearest the start among equals); its bearing is the run's middle.
/// A sweep without a peak (the same everywhere, or rising to its edge) hears nothing.
struct noise_bearing
{
	angle bearing;	// from the bow
	double db = 0;
	bool heard = false;	// something stood out of the sweep
};
noise_bearing locate_noise(angle start, game& g);

class sub_kdb_display : public user_display
{
public:
	explicit sub_kdb_display(user_interface& ui);
	~sub_kdb_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;
	using user_display::process_input;
	void enter(bool is_day) override;
	void leave() override;

	/// -1 none, 0 the turn knob, 1 the volume knob.
	int get_dragged_knob() const { return dragged_knob; }
	float get_knob_angle(unsigned i) const { return knob_angles.at(i); }
	/// The pointer's angle on its dial (degrees, clockwise from the bow): half the turn knob.
	double pointer_angle() const { return knob_angles[0] / 2.0; }
	/// What the operator found when last asked; nothing searched before the first time.
	bool has_searched() const { return searched; }
	const noise_bearing& get_last_noise() const { return last_noise; }

	/// Degrees of bearing between two samples of the peak search and how far it walks.
	static constexpr double listening_step_deg = 0.5, listening_range_deg = 45;
	/// Margin around the turn-knob picture where a press still picks it.
	static constexpr int turn_knob_margin = 128;

private:
	class scheme;

	/// Listens round the pointer's bearing and reports and plays the loudest noise there.
	void listen(game& gm);

	std::unique_ptr<scheme> myscheme;
	int dragged_knob = -1;
	std::vector<float> knob_angles;	// [0] turn 0..720, [1] volume 0..360
	bool searched = false;
	noise_bearing last_noise;
};
