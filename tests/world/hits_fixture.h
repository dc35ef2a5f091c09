// A flat-sea game for the tests of touching hulls and torpedo strikes: convoy ships and G7
// torpedoes on their real models (read without OpenGL, with the hull trees the model cache
// builds), stepped the way the game loop steps under time compression, one 1/30 s step per
// call. What a strike makes (its water splash) takes its model from the model cache, so the
// strike tests run with a window.
#pragma once

#include "vessels/ship_fixture.h"

#include "foundation/xml.h"
#include "math/random_generator.h"
#include "resources/model.h"
#include "vessels/submarine.h"
#include "vessels/torpedo.h"
#include "world/event.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace hits_fixture {

using namespace ship_fixture;

/// One call of the game loop at 4096 times real time, s.
constexpr double frame_s = 1.0 / 30.0;
constexpr double kn = 1852.0 / 3600.0;

/// The shared model of a vessel, with the hull tree that the model cache builds for every
/// vessel.
inline model& hull_model(const std::string& name)
{
	return shared_model(name);
}

/// The worst state of the boat's parts (0 whole, 1 destroyed).
inline double worst_damage(const submarine& s)
{
	double worst = 0;
	for (const submarine::part& p : s.get_damage_status())
		worst = std::max(worst, p.status);
	return worst;
}

/// A convoy ship with its hull tree and the model file name and skin the game gives it.
class hull : public convoy_ship
{
public:
	hull(game& gm, const xml_elem& spec, const std::string& name) : convoy_ship(gm, spec, hull_model(name))
	{
		modelname = name + ".ovxml";
		skin_name = "convoy_grey";
	}
	// The layout was never registered at the shared model.
	~hull() override { skin_name.clear(); }
};

/// A torpedo on the G7 model, weighing the water it displaces as one from the model cache.
class live_torpedo : public torpedo
{
public:
	live_torpedo(game& gm, const xml_elem& spec, const setup& s) : torpedo(gm, spec, s)
	{
		mymodel = &hull_model("torpedo_g7");
		init_model_parts();
		set_up_body();
	}

	using torpedo::arming_distance;
	using torpedo::contact_fuse;
};

class hit_game : public ship_game
{
public:
	void set_equipment_date(const date& d) { equipment_date = d; }
};

template <class E>
unsigned count_events(game& gm)
{
	unsigned n = 0;
	for (const event* e : gm.get_events())
		n += dynamic_cast<const E*>(e) != nullptr;
	return n;
}

inline unsigned flooded_voxels(const ship& s)
{
	unsigned n = 0;
	for (float w : s.get_voxel_flooding())
		n += w > 0.0f;
	return n;
}

/// The game of a test with its vessels; the first ship added is the player's object.
class hit_world
{
public:
	hit_world() { gm->set_equipment_date(date(1941, 5, 20)); }

	hull& add_ship(const std::string& name, const vector3t<double>& pos, double heading_deg, double speed_ms = 0)
	{
		auto* s = new hull(*gm, files.root(name + std::to_string(nr++) + ".data", spec_without_model("ships", name)),
				   name);
		s->manipulate_position(pos);
		s->manipulate_heading(angle(heading_deg));
		s->manipulate_speed(speed_ms);
		gm->spawn_ship(s);
		if (!gm->get_player())
			gm->set_player(s);
		return *s;
	}

	/// A TI at 3 m depth on its way, its contact fuse never failing.
	live_torpedo& add_torpedo(const vector3t<double>& pos, double heading_deg,
				  unsigned speed_setting = torpedo::speed_slow)
	{
		std::string text = spec_without_model("torpedoes", "TI");
		text.insert(text.find("/>", text.find("<classification")) + 2, "<mass value=\"1\"/>");
		torpedo::setup s;
		s.torpspeed = speed_setting;
		s.rundepth = 3;
		auto* t = new live_torpedo(*gm, files.root("TI" + std::to_string(nr++) + ".data", text), s);
		t->contact_fuse.failure_probability = 0.0f;
		t->launch(pos, angle(heading_deg));
		gm->spawn_torpedo(t);
		return *t;
	}

	/// Empties the ship list for the next case; the next ship added is the player's.
	void clear_ships()
	{
		gm->set_player(nullptr);
		gm->ship_list().clear();
	}

	/// Sets the game's generator so that the draw after the next one (a hit's damage draw,
	/// after the fuse's) sinks the target or keeps it afloat: its top bit clear or set.
	void next_hit_sinks(bool sink)
	{
		for (std::uint32_t seed = 1;; ++seed) {
			random_generator g(seed);
			g.rnd();
			if (((g.rnd() >> 31) == 0) == sink) {
				gm->get_random_generator().set_seed(seed);
				return;
			}
		}
	}

	/// Steps the game one frame per call until the torpedo ends or `calls` frames have passed;
	/// the events of the last call stay in the game. Only a strike draws from the game's
	/// generator, so it is set before every call.
	bool run_until_gone(const torpedo& t, unsigned calls, bool sink = true)
	{
		for (unsigned i = 0; i < calls; ++i) {
			next_hit_sinks(sink);
			time_before = gm->get_time();
			gm->simulate(frame_s);
			if (!t.is_alive())
				return true;
		}
		return false;
	}

	xml_files files;
	std::unique_ptr<hit_game> gm = std::make_unique<hit_game>();
	unsigned nr = 0;
	double time_before = 0;	// s, the game time when the last call started
};

}
