// The KDB hydrophone station: the desk of the rotating hydrophone of the early boats (until
// mid-1941), a bearing pointer on its dial, a turn knob the player drags to turn the listening
// direction and a volume knob. When the player lets go of the turn knob the operator sweeps
// round the pointer's bearing for the loudest noise, reports its bearing and strength (or
// that nothing stands out) and plays it, placed in its direction and louder with the volume knob.
#pragma once

#include "math/angle.h"
#include "stations/hydrophone.h"
#include "stations/instruments.h"

#include <memory>
#include <vector>

class game;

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

class sub_kdb_display : public hydrophone_desk
{
public:
	explicit sub_kdb_display(user_interface& ui);
	~sub_kdb_display() override;

	/// What the operator found when last asked; nothing searched before the first time.
	bool has_searched() const { return searched; }
	const noise_bearing& get_last_noise() const { return last_noise; }

	/// Degrees of bearing between two samples of the peak search and how far it walks.
	static constexpr double listening_step_deg = 0.5, listening_range_deg = 45;
	/// Margin around the turn-knob picture where a press still picks it.
	static constexpr int turn_knob_margin = 128;

private:
	struct scheme;

	std::unique_ptr<pictures> load(bool is_day) const override;
	void draw(const pictures& p) const override;
	int pick(const pictures& p, int x, int y) const override;
	/// Letting go of the turn knob is the operator's cue to listen there.
	void dropped(game& gm, int k) override;
	/// Listens round the pointer's bearing and reports and plays the loudest noise there.
	void listen(game& gm);

	bool searched = false;
	noise_bearing last_noise;
};
