// The per-frame loop of a running game and of the mission editor: window events to the
// interface, the simulation advanced by the real time that passed (or by fixed 1/30 s steps
// under time compression), the simulation's events acting on the interface, then drawing.
#pragma once

class game;
class user_interface;

/// Runs frames until the game's run state leaves running or the player asks to leave;
/// returns the run state (0 when the player left). Sound effects are resumed on entry and
/// paused on return; the interface's abort request is cleared on entry.
unsigned game__exec(game& gm, user_interface& ui);

/// Seconds of game time for a frame from clock readings t0 (previous frame) to t1 with f ms
/// spent in freeze brackets: never negative, never a wrapped unsigned difference, even when
/// the clock went backwards or the frozen time exceeds the frame.
double frame_time_step(unsigned t0, unsigned t1, unsigned f);
