#include "stations/sub_kdb_display.h"

#include "foundation/texts.h"
#include "interface/user_interface.h"
#include "render/image.h"
#include "stations/tube_orders.h"
#include "vessels/submarine.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The message of a search: the bearing and the strength at the "{}"s, in that order.
constexpr unsigned text_noise_heard = 1490, text_nothing_heard = 1491;
// The effect that carries what the hydrophone hears to the player.
const char* const heard_noise_effect = "ping";
// How far away (m) a noise at the edge of hearing is placed; louder noises and a higher
// volume bring it nearer.
constexpr double quietest_noise_m = 3000;
// Strength (dB) heard as loud as the hydrophone can.
constexpr double loudest_db = 120;

std::string noise_text(double bearing_deg, double db)
{
	char bearing[8];
	std::snprintf(bearing, sizeof bearing, "%03d", int(std::lround(bearing_deg)) % 360);
	return texts::fill(texts::get(text_noise_heard), {bearing, std::to_string(std::lround(db))});
}

}

noise_bearing climb_to_noise(angle start, double step, double range, const std::function<double(angle)>& strength)
{
	double prev = strength(start);
	if (range <= 0)
		return {start, prev, false};
	// Strengths are whole dB, so near a noise they stand level over several samples: a level
	// sample keeps the climb going, and the top is the middle of its level run. A fall before
	// anything rose (at once, or after a level stretch) means the noise lies the other way:
	// the climb turns back once, and the turning step is not counted as walked.
	double dir = step, a = start.raw() + step, walked = 0;
	double best = start.raw(), level_from = start.raw();
	bool risen = false, turned = false;
	for (;;) {
		const double cur = strength(angle(a));
		if (cur > prev) {
			best = level_from = a;
			risen = true;
		} else if (cur == prev) {
			best = a;
		} else if (!risen && !turned) {
			walked -= step;
			dir = -dir;
			turned = true;
		} else {
			return {angle((level_from + best) / 2), prev, true};
		}
		prev = cur;
		walked += step;
		if (walked >= range)
			return {angle(best), cur, false};
		a += dir;
	}
}

namespace {

std::function<double(angle)> heard_by_player(game& g, const char* who)
{
	const submarine& sub = player_submarine(g, who);
	return [&g, &sub](angle a) { return g.sonar_listen_ships(&sub, a).first; };
}

}

std::pair<angle, double> find_peak_noise(angle start, double step, double range, game& g)
{
	const noise_bearing n = climb_to_noise(start, step, range, heard_by_player(g, "find_peak_noise"));
	return {n.bearing, n.db};
}

noise_bearing locate_noise(angle start, game& g)
{
	return climb_to_noise(start, sub_kdb_display::listening_step_deg, sub_kdb_display::listening_range_deg,
			      heard_by_player(g, "locate_noise"));
}

// ---- the picture set

struct sub_kdb_display::scheme : hydrophone_desk::pictures
{
	explicit scheme(bool is_day)
	{
		const std::string p = light_prefix("KDB", is_day, "_daylight", "_redlight");
		background = load_station_image(p + "_background.jpg");
		pointer.set(p + "_pointer.png", 323, 122, 377, 373);
		std::vector<std::string> turn, volume;
		for (unsigned n = 1; n <= 6; ++n) {
			turn.push_back(p + "_gauge" + std::to_string(n) + ".png");
			volume.push_back(p + "_knob" + std::to_string(n) + ".png");
		}
		turnknob.set(turn, 166, 682);
		volumeknob.set(volume, 683, 667);
	}

	pointer_dial pointer;
	switch_pics turnknob, volumeknob;	// six frames each, at one place
};

// ---- the station

// The turn knob goes round and round, [0, 720); the volume knob stops at 0 and 360.
sub_kdb_display::sub_kdb_display(user_interface& ui)
	: hydrophone_desk(ui, "sub_kdb_display", {{0, 0, 720, true}, {0, 0, 360}})
{
}

sub_kdb_display::~sub_kdb_display() = default;

std::unique_ptr<hydrophone_desk::pictures> sub_kdb_display::load(bool is_day) const
{
	return std::make_unique<scheme>(is_day);
}

void sub_kdb_display::draw(const pictures& p) const
{
	const scheme& s = static_cast<const scheme&>(p);
	s.background->draw(0, 0);
	s.volumeknob.draw(knob::frame_of(-knobs[1].angle / 4.0f, knob::truncated));
	s.turnknob.draw(knob::frame_of(-knobs[0].angle, knob::truncated));
	s.pointer.draw_at(pointer_angle());
}

int sub_kdb_display::pick(const pictures& p, int x, int y) const
{
	const scheme& s = static_cast<const scheme&>(p);
	if (s.volumeknob.contains(x, y, 0))
		return 1;
	return s.turnknob.contains(x, y, turn_knob_margin) ? 0 : -1;
}

void sub_kdb_display::dropped(game& gm, int k)
{
	if (k == 0)
		listen(gm);
}

void sub_kdb_display::listen(game& gm)
{
	const submarine& sub = player_submarine(gm, "sub_kdb_display");
	last_noise = locate_noise(angle(pointer_angle()), gm);
	searched = true;
	if (!last_noise.heard) {
		ui.add_message(texts::get(text_nothing_heard));
		return;
	}
	ui.add_message(noise_text(last_noise.bearing.value(), last_noise.db));
	const double volume = knobs[1].angle / 360.0;
	if (volume <= 0)
		return;
	const double loud = std::clamp(last_noise.db / loudest_db, 0.0, 1.0) * volume;
	const double d = quietest_noise_m * (1.0 - loud) + 1.0;
	const vector3t<double> pos = sub.get_pos();
	const vector2t<double> dir = (sub.get_heading() + last_noise.bearing).direction();
	ui.play_sound_effect(heard_noise_effect, vector3t<double>(pos.x + dir.x * d, pos.y + dir.y * d, pos.z));
}
