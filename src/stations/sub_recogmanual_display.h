// The ship recognition manual: an open book with, for every ship type of the object files,
// its silhouette and its class, length, displacement, countries and weapons. A spread holds
// six ships, three on each page; the two buttons at the bottom corners turn the book by a
// whole spread, and the last spread holds whatever ships remain, so every ship stands on
// exactly one spread.
//
// The ships are read from their definition files ("shipmanual" of the root "ovix-ship") and
// the silhouette picture beside each file; a ship whose entry or picture can't be read is
// left out, and the ships after it keep their own data. The lines under each silhouette are
// built once, when the ships are read.
#pragma once

#include "interface/user_display.h"
#include "widgets/widget_button.h"

#include <memory>
#include <string>
#include <vector>

class image;

/// The manual's content: one entry per ship, in the order of the object index's ship list.
class recognition_entries
{
public:
	struct entry
	{
		std::unique_ptr<image> silhouette;
		/// The four lines printed under the silhouette: the class; length and displacement;
		/// countries; weapons. The labels are the book's own print, the same in every language.
		std::vector<std::string> lines;
	};

	/// Reads every ship of the object index; empties the list first. A definition file is
	/// parsed once in the program's run; later loads only fetch the silhouettes again.
	void load();
	void clear();
	unsigned size() const { return unsigned(ships.size()); }

	const std::vector<std::string>& lines(unsigned i) const { return ships.at(i).lines; }
	const std::string& ship_class(unsigned i) const { return ships.at(i).lines.at(0); }
	/// Draws ship i: its silhouette at (picture_x, 82 + o) and its lines at text_x from
	/// 237 + o on, where o = 199 (i mod 3).
	void draw_ship(unsigned i, int picture_x, int text_x) const;

	/// The loaded manual the book and its pop-up share while either holds it; loaded anew
	/// when neither does.
	static std::shared_ptr<const recognition_entries> shared();

	std::vector<entry> ships;
};

class sub_recogmanual_display : public user_display
{
public:
	/// A page button: any mouse button presses it; the left button released on the same
	/// button moves the target by `step`. Releasing elsewhere, or on the other button,
	/// only lets go of it.
	class widget_button_next : public widget_button
	{
	public:
		widget_button_next(int x, int y, int w, int h, int step, int& target, const std::string& text,
				   const std::string& background_image_name, widget* parent = nullptr,
				   bool dim_unless_mouseover = true);
		/// Its picture centred on its rectangle, a little transparent unless the mouse is
		/// over it (when dim_unless_mouseover).
		void draw() const override;
		void on_release() override;
		/// The mouse let go outside this button: no page turn follows.
		void cancel_press() { pressed = false; }
		/// Hands a mouse event to the button as the widget toolkit does, after letting go of
		/// the button when a release lies outside it.
		static void dispatch(widget_button_next& a, widget_button_next& b, const SDL_Event& event);

	private:
		int step;
		int& target;
		bool dim_unless_mouseover;
	};

	/// Ships on one spread.
	static constexpr unsigned ships_per_spread = 6;

	explicit sub_recogmanual_display(user_interface& ui);
	~sub_recogmanual_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;
	using user_display::process_input;
	/// Loads the book's picture and takes the shared manual; the manual looks the same by
	/// day and night.
	void enter(bool is_day) override;
	void leave() override;

	/// The last spread of n ships (0 for none).
	static int last_spread(unsigned n) { return n == 0 ? 0 : int((n - 1) / ships_per_spread); }
	/// The ships of spread `spread` among n: [first, end).
	static std::pair<unsigned, unsigned> ships_on_spread(int spread, unsigned n);

	int get_page() const { return page; }
	/// The ships while the book is entered; none after leave().
	const recognition_entries& get_entries() const;

private:
	int page = 0;	// the spread shown
	widget_button_next btn_left, btn_right;
	std::unique_ptr<image> background;
	std::shared_ptr<const recognition_entries> entries;
};
