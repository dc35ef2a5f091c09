// The torpedo management station: every tube and reserve place of the boat as a small
// picture on a deck plan. A loaded torpedo is dragged with the left button onto an empty
// place to start a transfer; the description of a loaded torpedo under the mouse is shown on
// a sheet (the wheel scrolls it), and the clock shows the time left of a transfer under the
// mouse, with a note of it while the left button is held.
#pragma once

#include "foundation/objcache.h"
#include "interface/user_display.h"
#include "math/vector2.h"
#include "stations/instruments.h"
#include "vessels/submarine.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class image;

class sub_torpedo_display : public user_display
{
public:
	/// One torpedo description: its text lines, without line ends.
	class desc_text
	{
	public:
		/// Reads the file; `error` "couldn't open " + name when it can't be read.
		explicit desc_text(const std::string& filename);
		/// Lines first_line .. first_line + count - 1 (as far as there are), each ended by "\n".
		std::string str(unsigned first_line, unsigned count) const;
		unsigned nr_of_lines() const { return unsigned(lines.size()); }

	private:
		std::vector<std::string> lines;
	};

	explicit sub_torpedo_display(user_interface& ui);
	~sub_torpedo_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;
	using user_display::process_input;
	void enter(bool is_day) override;
	void leave() override;

	/// The top-left corner of every place of the boat, indexed like its stored torpedoes.
	static std::vector<vector2t<int>> get_tubecoords(const submarine& sub);
	/// The place whose 128 x 16 area holds (x, y), the lowest index first; -1 for none.
	static int get_tube_below(const std::vector<vector2t<int>>& coords, int x, int y);
	/// The clock's hands (degrees) for a transfer with t seconds to go.
	struct clock_angles
	{
		double seconds, minutes, hours;
	};
	static clock_angles clock_of(double t);
	/// The picture file of a torpedo type; `error` "illegal torpedo type " for others.
	static const char* torpedo_picture_name(const std::string& type);

	int get_drag_source() const { return drag_source; }
	/// The first line of the description sheet shown (the wheel scrolls it).
	unsigned get_desc_first_line() const { return desc_first_line; }

	/// Size of a place's picture and area.
	static constexpr int place_w = 128, place_h = 16;

private:
	const texture& torptex(const std::string& type) const;
	void draw_torpedo(bool usebow, const vector2t<int>& pos, const submarine::stored_torpedo& st) const;
	/// The description of a torpedo type in the current language, else in English; null
	/// when neither file can be read. Read on first use and kept until leave().
	const desc_text* description(const std::string& type) const;
	static std::unique_ptr<desc_text> read_description(const std::string& type);

	int drag_source = -1;
	std::unique_ptr<texture> tube_empty, tube_load, tube_unload;
	std::array<std::unique_ptr<texture>, 15> torpedo_pics;
	std::unique_ptr<image> background;
	std::unique_ptr<image> sub_picture;
	user_display::rotat_tex seconds_pointer, minutes_pointer, hours_pointer;
	mutable std::map<std::string, std::unique_ptr<desc_text>> descriptions;	// by type; null: none
	int mouse_x = 0, mouse_y = 0, mouse_buttons = 0;
	mutable unsigned desc_first_line = 0;	// lowered to the description's length when drawn
	objcachet<texture>::reference notepadsheet;
};
