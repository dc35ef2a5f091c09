// The 25 convoy ships as the simulation floats them, without OpenGL: each built from its
// specification file in the data directory, on its model read the way the game reads it
// (the model file with its ".phys" data, no upload), in a game of its own with a flat sea.
#pragma once

#include "resources/model.h"
#include "support/world_fixture.h"
#include "vessels/ship.h"

#include <string>
#include <vector>

namespace ship_fixture {

/// The 7 escorts and 18 merchants the convoy generator draws from.
const std::vector<std::string>& convoy_ship_names();

/// The historical figures of a ship, from the "hull" line of its model's description.
struct figures
{
	double displacement_t = 0, draught_m = 0, loa_m = 0, beam_m = 0;
};
figures historical_figures(const std::string& name);

/// A specification of the data folder ("objects/<folder>/<name>.data") without its model
/// name, so that nothing is uploaded: the test attaches the model read without OpenGL.
std::string spec_without_model(const std::string& folder, const std::string& name);

/// The ship's model, read once per program without OpenGL, with its hull tree.
model& shared_model(const std::string& name);

/// A vessel of class V (a ship or a submarine) on a model read without OpenGL, attached the
/// way the model cache and sea_object attach a loaded one; skins need textures and so
/// OpenGL, so it keeps none.
template <class V>
class on_model : public V
{
public:
	on_model(game& gm, const xml_elem& spec, model& m) : V(gm, spec)
	{
		this->mymodel = &m;
		this->size3d = m.get_max() - m.get_min();
		this->inertia_tensor = m.get_base_mesh().inertia_tensor * this->mass;
		this->inertia_tensor_inv = this->inertia_tensor.inverse();
		this->init_model_parts();
	}
	void set_skin_layout(const std::string&) override {}
};

/// A convoy ship on its model, with its state open to the tests.
class convoy_ship : public on_model<ship>
{
public:
	/// `spec` is the ship's specification without its model name; the model is attached
	/// as the game's model cache would have attached it.
	convoy_ship(game& gm, const xml_elem& spec, model& m);

	/// Pitch (bow up) and heel (starboard down) in degrees.
	double trim_deg() const;
	double heel_deg() const;
	/// The draught at the position: the keel's depth below the sea.
	double draught() const;

	using ship::flooding_speed;
	using ship::head_to_fixed;
	using ship::linear_momentum;
	using ship::position;
	using ship::rudder;
	using ship::flooding;
	using ship::may_hold_water;
};

/// A game that goes on whatever happens to its player and however far the others are.
class ship_game : public test_game
{
public:
	bool is_editor() const override { return true; }
};

/// Steps `gm` in steps of the game's longest sub-step until pred() holds or `seconds` have
/// passed; whether it held.
template <class P>
bool run_game_until(game& gm, double seconds, P pred)
{
	for (double t = 0; t < seconds; t += game::max_sub_step_s) {
		if (pred())
			return true;
		gm.simulate(game::max_sub_step_s);
	}
	return pred();
}

/// Steps `gm` for `seconds` in steps of the game's longest sub-step.
inline void run_game(game& gm, double seconds)
{
	run_game_until(gm, seconds, [] { return false; });
}

/// A flat-sea game that owns one convoy ship as its player's object and steps it.
class ship_world
{
public:
	explicit ship_world(const std::string& name);

	/// Another ship of the same kind, built from the same file and model, not spawned.
	std::unique_ptr<convoy_ship> make_twin();
	/// Steps the game for `seconds` in steps of the game's longest sub-step.
	void run(double seconds);
	/// Steps until pred() holds or `seconds` have passed; whether it held.
	template <class P>
	bool run_until(double seconds, P pred)
	{
		return run_game_until(gm, seconds, pred);
	}

	xml_files files;
	ship_game gm;
	xml_elem spec;
	convoy_ship* s = nullptr;	// owned by gm
};

}
