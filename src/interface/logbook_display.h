// The logbook page: the boat's logbook as an open book, two pages side by side over a
// full-screen picture. The game's logbook lines are word-wrapped into pages of a fixed size in
// the handwriting font; the player turns two pages at a time with "<" (Shift + "<" forward)
// or by clicking the left or right half of the screen.
//
// The layout is redone when the logbook has new entries; display() keeps the page count it
// found for the page turning, which therefore lags one frame behind new lines.
#pragma once

#include "interface/user_display.h"

#include <memory>
#include <vector>

class font;
class image;
class logbook;

class logbook_display : public user_display
{
public:
	explicit logbook_display(user_interface& ui);
	~logbook_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;
	/// Loads the book's picture (the same by day and by night); a missing picture fails
	/// with the image's error.
	void enter(bool is_day) override;
	void leave() override;

	/// Two pages back, not before the first spread.
	void previous_page();
	/// Two pages on, not past the spread that holds the last page.
	void next_page();

	/// Where every entry starts, and how many pages the entries fill.
	struct layout
	{
		struct place
		{
			unsigned page = 0, line = 0;
		};
		std::vector<place> starts;	///< one per entry
		unsigned nr_of_pages = 0;
	};
	/// The layout of entries of lines[i] wrapped lines each, lines_per_page to a page (at
	/// least 1). An entry longer than a page moves the following ones on by all the pages it
	/// fills.
	static layout compute_layout(const std::vector<unsigned>& lines, unsigned lines_per_page);

	unsigned get_current_page() const { return current_page; }
	unsigned get_nr_of_pages() const { return nr_of_pages; }

	// The book's geometry on the 1024 x 768 screen.
	static constexpr int page_left_x = 76, page_left_y = 118;
	static constexpr int page_right_x = 554, page_right_y = 118;
	static constexpr unsigned page_width = 400, page_height = 500;
	/// A click at this x or right of it turns forward.
	static constexpr int turn_forward_from_x = 530;

private:
	/// The text of page q (page-local, from 0) at (x, y): the part of an entry that runs over
	/// from an earlier page, then the entries that start on it, all cut at the page's end.
	void draw_page(const std::vector<const std::string*>& texts, const std::vector<unsigned>& lines,
		       const layout& l, unsigned q, int x, int y, unsigned lines_per_page) const;

	std::unique_ptr<image> background;
	unsigned current_page = 0;	///< the spread's left page, always even
	mutable unsigned nr_of_pages = 1;	///< of the last frame drawn
	/// The wrapped line counts of `book`'s entries in the font `with`, and their layout.
	struct wrap_cache
	{
		const logbook* book = nullptr;
		const font* with = nullptr;
		std::vector<unsigned> lines;
		layout l;
	};
	mutable wrap_cache wrapped;
};
