// The damage-control screen: the boat's scheme (side view above, plan below) with a repair
// symbol on every damaged part, and a note pinned beside the part under the mouse with its
// name, its damage and how it can be repaired. The same pictures serve by day and night.
#pragma once

#include "foundation/objcache.h"
#include "interface/user_display.h"

#include <array>
#include <memory>
#include <string>

class image;
class texture;

class sub_damage_display : public user_display
{
public:
	/// A part's place on the scheme; y from the scheme's top; all zero for no place.
	struct rect
	{
		int x, y, w, h;
		bool is_empty() const { return x == 0 && y == 0 && w == 0 && h == 0; }
	};
	static constexpr unsigned nr_parts = 38;
	static const std::array<rect, nr_parts> rect_data;

	/// How a part can be mended: at sea, only surfaced, or not at all; and the repair time
	/// of the part when wrecked (seconds), shortened in proportion to its damage.
	struct repair_data
	{
		bool repairable, surfaced;
		unsigned full_repair_s;
	};
	static const std::array<repair_data, nr_parts> repair_scheme;
	/// Seconds to repair part i at damage v.
	static unsigned repair_time(unsigned part, double v);

	explicit sub_damage_display(user_interface& ui);
	~sub_damage_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;
	using user_display::process_input;
	void enter(bool is_day) override;
	void leave() override;
	/// Draws one note for the point (x, y) in the screen corner on its side.
	virtual void display_popup(int x, int y, const std::string& text, bool atleft, bool atbottom) const;

	/// 0 intact (v <= 0), 1 light .. 4 critical (v < 1), 5 wrecked.
	static unsigned damage_state(double v);
	/// The note of part i at damage v (texts 400 + i, 165, 130 + state, 166 .. 172).
	static std::string note_text(unsigned part, double v, const repair_data& repair, unsigned repairtime_s);
	/// The note's corner for a point: x0, y0.
	static void note_corner(bool atleft, bool atbottom, int& x0, int& y0);
	/// The scheme's top on the screen for a background and scheme height.
	static int scheme_top(int background_h, int scheme_h) { return (background_h - scheme_h) / 2; }

	int get_mouse_x() const { return mouse_x; }
	int get_mouse_y() const { return mouse_y; }

private:
	int mouse_x = 0, mouse_y = 0;
	std::unique_ptr<image> background, scheme;
	std::array<std::unique_ptr<texture>, 5> repair_symbols;	// light .. wrecked
	objcachet<texture>::reference notepadsheet;
};
