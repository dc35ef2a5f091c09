// The KDB hydrophone station: the desk of the rotating hydrophone of the early boats (until
// mid-1941), a bearing pointer on its dial, a turn knob the player drags to turn the listening
// direction and a volume knob. When the player lets go of the turn knob the operator climbs
// along the bearing from the pointer to the loudest noise nearby, reports its bearing and
// strength (or that nothing stands out) and plays it, placed in its direction and louder with
// the volume knob.
#pragma once

#include "math/angle.h"
#include "stations/hydrophone.h"
#include "stations/instruments.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class game;

/// The loudest bearing near `start` by a hill climb along the bearing, one sample every
/// `step` degrees, walking at most `range` degrees (bearings from the bow, not reduced to one
/// turn). The climb goes the way the strength first rises (turning back once when it falls
/// before it rose) and stops at the first fall after a rise; equal strengths are walked over,
/// and a top of equal strengths gives its middle. Returns the bearing and its strength (dB);
/// range 0 returns the start and its strength without a second sample.
std::pair<angle, double> find_peak_noise(angle start, double step, double range, game& g);

/// What the station's operator reports: the climb's result, and whether it ended on a top
/// (a fall after it) rather than at the end of its walk.
struct noise_bearing
{
	angle bearing;	// from the bow
	double db = 0;
	bool heard = false;	// the climb found a top within its walk
};
/// The climb of find_peak_noise over any strength along the bearing (dB at a bearing).
noise_bearing climb_to_noise(angle start, double step, double range, const std::function<double(angle)>& strength);
/// The station's search round `start`: the climb with its step and range.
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
