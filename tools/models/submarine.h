// A U-boat from its description: the outer hull (a pressure hull's cigar inside a
// free-flooding casing, with saddle tanks bulging at the waterline where the type had them)
// fitted to the surfaced displacement at the surfaced draught, the casing deck a little above
// the water, the conning tower with its open bridge, periscope standards, deck gun and
// anti-aircraft platform, and the parts the boat turns: "propeller_1/2", "rudder_1/2" and the
// dive planes "diveplane_1" (bow) and "diveplane_2" (stern), which turn about the x axis.
//
// The same description gives the conning-tower model of the bridge view: the tower's upper
// part with the bridge well, drawn around the lookout, in the hull's coordinates.
//
// Lines: "submarine" (name, tower model name, screws, rudders, paints), "hull" (loa, beam,
// draught, depth = keel to casing deck, displacement and the form values), "tower", "scopes",
// "platform", "deckgun", "flak", "wires". See tools/models/ships/submarine_*.ship.
#pragma once

#include "vessel.h"

/// The boat's model.
std::unique_ptr<model> build_submarine(const vessel_description& d, vessel_figures& figures);
/// The conning-tower model of the bridge view; figures.name is the tower's model name and
/// `eye` the lookout's eye on the bridge (m, hull coordinates).
std::unique_ptr<model> build_conning_tower(const vessel_description& d, vessel_figures& figures, vector3f& eye);
