// Small models described by one "prop" line: name=, kind= and the kind's sizes in metres.
// Kinds: "torpedo" (length, diameter), "depth_charge" (length, diameter), "gun_shell"
// (length, diameter), "aircraft" (length, span), "lighthouse" (height), "warehouse" (length,
// width, height), "crane" (height). The first object's mesh is the body the physical data
// measure; moving things are named as on vessels ("propeller_1", "rudder_1"). Sea objects face
// +y; buildings stand on z = 0. ext= gives the file's extension ("ovxml" unless set).
#pragma once

#include "vessel.h"

std::unique_ptr<model> build_prop(const vessel_description& d, vessel_figures& figures);
