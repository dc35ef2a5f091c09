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

noise_bearing locate_noise(angle start, game& g)
{
	// A sweep rather than a climb: strengths are whole dB, so near a noise they stand level
	// over several degrees, and a climb that takes a level step for a rising one walks off
	// along a shoulder. A peak is a run of level samples with quieter ones on both sides; a
	// slope rising to the sweep's edge is a noise beyond it and no peak. The loudest peak
	// wins, the one nearest the start among equals; its bearing is the middle of its run.
	const submarine& sub = player_submarine(g, "locate_noise");
	const double step = sub_kdb_display::listening_step_deg;
	const int n = int(std::lround(sub_kdb_display::listening_range_deg / step));
	std::vector<double> db(2 * n + 1);
	for (int i = -n; i <= n; ++i)
		db[i + n] = g.sonar_listen_ships(&sub, angle(start.raw() + i * step)).first;
	noise_bearing found{start, db[n], false};
	double best_distance = 0;
	for (int i = 1; i < 2 * n;) {
		int j = i;
		while (j + 1 <= 2 * n && db[j + 1] == db[i])
			++j;
		const bool peak = db[i - 1] < db[i] && j < 2 * n && db[j + 1] < db[i];
		const double middle = (i + j) / 2.0 - n;
		if (peak && (!found.heard || db[i] > found.db || (db[i] == found.db && std::fabs(middle) < best_distance))) {
			found = {angle(start.raw() + middle * step), db[i], true};
			best_distance = std::fabs(middle);
		}
		i = j + 1;
	}
	return found;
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
