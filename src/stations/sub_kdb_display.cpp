#include "stations/sub_kdb_display.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "interface/user_interface.h"
#include "render/image.h"
#include "render/system.h"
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
	std::string text = texts::get(text_noise_heard);
	char bearing[8], strength[8];
	std::snprintf(bearing, sizeof bearing, "%03d", int(std::lround(bearing_deg)) % 360);
	std::snprintf(strength, sizeof strength, "%d", int(std::lround(db)));
	for (const char* v : {bearing, strength}) {
		const std::string::size_type at = text.find("{}");
		if (at == std::string::npos)
			break;
		text.replace(at, 2, v);
	}
	return text;
}

}

std::pair<angle, double> find_peak_noise(angle start, double step, double range, game& g)
{
	const submarine& sub = player_submarine(g, "find_peak_noise");
	auto strength = [&](double a) { return g.sonar_listen_ships(&sub, angle(a)).first; };
	double prev = strength(start.raw());
	double best = start.raw();
	if (range <= 0)
		return {start, prev};
	double dir = step, a = start.raw() + step, walked = 0;
	bool first = true;
	for (;;) {
		const double cur = strength(a);
		if (cur >= prev) {
			best = a;
		} else if (!first) {
			return {angle(best), prev};
		} else {
			// The first step went downhill: back to the start and climb the other way.
			walked -= step;
			dir = -dir;
		}
		prev = cur;
		walked += step;
		if (walked >= range)
			return {angle(best), cur};
		a += dir;
		first = false;
		// A step of no length would never get anywhere.
		if (!(step > 0))
			return {angle(best), cur};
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

class sub_kdb_display::scheme
{
public:
	explicit scheme(bool is_day)
	{
		const std::string p = light_prefix("KDB", is_day, "_daylight", "_redlight");
		background = std::make_unique<image>(get_data_dir() + "images/" + p + "_background.jpg");
		pointer.set(p + "_pointer.png", 323, 122, 377, 373);
		std::vector<std::string> turn, volume;
		for (unsigned n = 1; n <= 6; ++n) {
			turn.push_back(p + "_gauge" + std::to_string(n) + ".png");
			volume.push_back(p + "_knob" + std::to_string(n) + ".png");
		}
		turnknob.set(turn, 166, 682);
		volumeknob.set(volume, 683, 667);
	}

	std::unique_ptr<image> background;
	pointer_dial pointer;
	switch_pics turnknob, volumeknob;	// six frames each, at one place
};

// ---- the station

sub_kdb_display::sub_kdb_display(user_interface& ui) : user_display(ui), knob_angles(2, 0.0f)
{
}

sub_kdb_display::~sub_kdb_display() = default;

void sub_kdb_display::enter(bool is_day)
{
	// Built whole before it replaces the old set, so a picture that fails keeps the old one.
	auto s = std::make_unique<scheme>(is_day);
	myscheme = std::move(s);
}

void sub_kdb_display::leave()
{
	myscheme.reset();
}

void sub_kdb_display::display(game& /*gm*/) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	if (!myscheme) {
		sys.unprepare_2d_drawing();
		throw error("sub_kdb_display::display without scheme!");
	}
	const scheme& s = *myscheme;
	s.background->draw(0, 0);
	s.volumeknob.draw(hydrophone_knob_frame(-knob_angles[1] / 2.0f));
	s.turnknob.draw(hydrophone_knob_frame(-2.0f * knob_angles[0]));
	s.pointer.draw_at(pointer_angle());
	ui.draw_infopanel(false);
	sys.unprepare_2d_drawing();
}

void sub_kdb_display::process_input(game& gm, const SDL_Event& event)
{
	if (!myscheme)
		throw error("sub_kdb_display::process_input without scheme!");
	const scheme& s = *myscheme;
	static const std::vector<hydrophone_knob_rule> rules = {{true, 0, 0}, {false, 0, 360}};
	const int dropped = hydrophone_knob_event(event, dragged_knob, knob_angles, rules, [&s](int x, int y) {
		if (s.volumeknob.contains(x, y, 0))
			return 1;
		return s.turnknob.contains(x, y, turn_knob_margin) ? 0 : -1;
	});
	// Letting go of the turn knob is the operator's cue to listen there.
	if (dropped == 0)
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
	const double volume = knob_angles[1] / 360.0;
	if (volume <= 0)
		return;
	const double loud = std::clamp(last_noise.db / loudest_db, 0.0, 1.0) * volume;
	const double d = quietest_noise_m * (1.0 - loud) + 1.0;
	const vector3t<double> pos = sub.get_pos();
	const vector2t<double> dir = (sub.get_heading() + last_noise.bearing).direction();
	ui.play_sound_effect(heard_noise_effect, vector3t<double>(pos.x + dir.x * d, pos.y + dir.y * d, pos.z));
}
