// The interface of a game whose player is a submarine: the boat's sixteen displays and four
// pop-ups, the torpedo camera inset, the screen selector's entries, the tube chosen on the
// TDC, and the boat's key commands. It switches away from views the boat's depth makes
// impossible and keeps the engine sound in step with the throttle.
#pragma once

#include "interface/user_interface.h"
#include "stations/tube_orders.h"

#include <memory>
#include <optional>

class submarine;
class torpedo_camera_display;

class submarine_interface : public user_interface, public tube_orders
{
public:
	/// The display table's indices.
	enum display_index : unsigned {
		display_gauges = 0,
		display_valves = 1,
		display_periscope = 2,
		display_uzo = 3,
		display_bridge = 4,
		display_map = 5,
		display_torpedomanagement = 6,
		display_damagecontrol = 7,
		display_captainscabin = 8,
		display_logbook = 9,
		display_successes = 10,
		display_sonar = 11,
		display_freeview = 12,
		display_tdc = 13,
		display_torpedosettings = 14,
		display_recogmanual = 15,
		nr_of_displays = 16
	};

	/// Builds every display and pop-up, the camera and the selector's entries, and enters
	/// the gauges. The game's player must be a submarine.
	explicit submarine_interface(game& gm);
	~submarine_interface() override;

	/// On the TDC display it flips the station's screen instead of stepping the pop-ups.
	void toggle_popup() override;
	/// The engine sound, the interface's frame, then the torpedo camera's inset.
	void display() const override;
	/// Also leaves the bridge and UZO for the periscope under water, and the periscope
	/// for the chart below periscope depth.
	void set_time(double t) override;
	/// The boat's key commands; what they don't use goes to the interface.
	void process_input(const SDL_Event& event) override;
	using user_interface::process_input;

	unsigned get_selected_tube() const override { return selected_tube; }
	void select_tube(unsigned tube) override { selected_tube = tube; }
	/// Fires `tube` (0-based, -1: the boat chooses) at the boat's target, with the message,
	/// the logbook line and the launch sound.
	void fire_tube(submarine* sub, int tube) override;

	void goto_gauges() { set_current_display(display_gauges); }
	void goto_valves() { set_current_display(display_valves); }
	/// Refused with a message below periscope depth.
	void goto_periscope();
	/// Refused with a message while submerged or crash diving.
	void goto_UZO();
	/// Refused with a message while submerged or crash diving.
	void goto_bridge();
	void goto_map() { set_current_display(display_map); }
	void goto_torpedomanagement() { set_current_display(display_torpedomanagement); }
	void goto_damagecontrol() { set_current_display(display_damagecontrol); }
	void goto_captainscabin() { set_current_display(display_captainscabin); }
	void goto_logbook() { set_current_display(display_logbook); }
	void goto_successes() { set_current_display(display_successes); }
	void goto_sonar() { set_current_display(display_sonar); }
	void goto_freeview() { set_current_display(display_freeview); }
	void goto_TDC() { set_current_display(display_tdc); }
	void goto_torpedosettings() { set_current_display(display_torpedosettings); }
	void goto_recogmanual() { set_current_display(display_recogmanual); }

	/// 0: the torpedo camera is off; n: it follows torpedo n - 1 of the game's list.
	unsigned get_torpedocam_track_nr() const { return torpedocam_track_nr; }

	/// The engine sound's level (0..100) for a throttle order.
	static unsigned engine_sound_level(int throttle);

private:
	/// The display of table index i, newly built.
	std::unique_ptr<user_display> make_display(display_index i);
	/// The player; the game's player is checked to be a submarine on construction.
	submarine& boat() const;
	/// The boat is under water (submerged or crash diving): no one is on the bridge.
	bool bridge_is_awash() const;
	/// The key commands: true when the key press was used.
	bool process_display_key(const SDL_Event& event);
	bool process_handling_key(const SDL_Event& event);
	bool process_weapons_key(const SDL_Event& event);
	bool process_view_key(const SDL_Event& event);
	bool process_gun_key(const SDL_Event& event);
	bool process_fixed_key(const SDL_Event& event);
	void post(unsigned text_nr);
	void post_and_log(unsigned text_nr);

	unsigned selected_tube = 0;
	std::unique_ptr<torpedo_camera_display> torpedocam;
	mutable unsigned torpedocam_track_nr = 0;
	mutable std::optional<unsigned> engine_level_sent;	// what the music thread plays now
};
