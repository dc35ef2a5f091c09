/*
 * Draws the logbook spread and turns its pages. display() wraps each new entry once in the
 * handwriting font, keeping the line counts and their layout in `wrapped`, and hands the two
 * visible pages to draw_page. draw_page finds the entries on a page by binary search over the
 * layout's start places. The page count display() stores is the bound next_page() checks, and both
 * turning methods step by two so current_page stays even.
 */
#include "interface/logbook_display.h"

#include "interface/user_interface.h"

#include "foundation/datadirs.h"
#include "render/font.h"
#include "render/image.h"
#include "render/system.h"
#include "resources/global_data.h"
#include "world/game.h"
#include "world/logbook.h"

#include <algorithm>
#include <string>

namespace {

constexpr color ink(10, 10, 10, 255);
constexpr int footer_y = 635;
// Where the footer's page numbers and turning arrows are printed, below both pages.
constexpr int left_number_x = 260, right_number_x = 760, back_arrow_x = 160, forward_arrow_x = 860;

}

logbook_display::logbook_display(user_interface& ui_) : user_display(ui_) {}

logbook_display::~logbook_display() = default;

void logbook_display::enter(bool /*is_day*/)
{
	// Night changes nothing: the book is read under the same lamp.
	background = std::make_unique<image>(get_data_dir() + "images/" + "shipslog_main_daylight.jpg");
}

void logbook_display::leave()
{
	background.reset();
}

void logbook_display::previous_page()
{
	// current_page is even, so the smallest value that passes this check is 2, and the page never
	// drops below 0.
	if (current_page != 0)
		current_page -= 2;
}

void logbook_display::next_page()
{
	// With 5 pages: from 2, 4 < 5 moves to 4; from 4, 6 < 5 fails, so the last spread shows pages
	// 5 and 6, the 6th empty.
	if (current_page + 2 < nr_of_pages)
		current_page += 2;
}

void logbook_display::process_input(game& /*gm*/, const SDL_Event& event)
{
	if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_LESS) {
		if (event.key.keysym.mod & (KMOD_LSHIFT | KMOD_RSHIFT))
			next_page();
		else
			previous_page();
	} else if (event.type == SDL_MOUSEBUTTONDOWN) {
		// Any mouse button counts; the screen is split at turn_forward_from_x.
		if (event.button.x >= turn_forward_from_x)
			next_page();
		else
			previous_page();
	}
}

logbook_display::layout logbook_display::compute_layout(const std::vector<unsigned>& lines, unsigned lines_per_page)
{
	// A zero page height counts as one line, so the division and remainder below never divide by
	// zero.
	const unsigned p = std::max(1u, lines_per_page);
	layout l;
	l.starts.reserve(lines.size());
	unsigned page = 0, line = 0, total = 0;
	for (unsigned n : lines) {
		l.starts.push_back({page, line});
		total += n;
		line += n;
		// All the pages the entry fills: with a single step a long entry would leave the
		// next one starting below the page's end.
		page += line / p;
		line %= p;
	}
	l.nr_of_pages = (total + p - 1) / p;
	return l;
}

void logbook_display::draw_page(const std::vector<const std::string*>& texts, const std::vector<unsigned>& lines,
				const layout& l, unsigned q, int x, int y, unsigned lines_per_page) const
{
	const font& f = *font_jphsl;
	const unsigned h = f.get_height();
	// The entry that started on an earlier page and may run into this one: the last that
	// starts before it.
	size_t first_here = std::lower_bound(l.starts.begin(), l.starts.end(), q,
					     [](const layout::place& s, unsigned page) { return s.page < page; }) -
			    l.starts.begin();
	if (first_here > 0) {
		const size_t k = first_here - 1;
		// Lines of entry k shown on earlier pages: in the example above, q = 1 and k = 1 give 1 *
		// 5 - 3 = 2 of its 7 lines, so it runs over; on page 2 it gives 7, which is all of them.
		const unsigned shown_before = (q - l.starts[k].page) * lines_per_page - l.starts[k].line;
		if (lines[k] > shown_before) {
			// The second value is used as the character offset where the lines not yet shown
			// begin.
			const unsigned from = f.get_nr_of_lines_wrapped(page_width, *texts[k], shown_before).second;
			if (from < texts[k]->size())
				f.print_wrapped(x, y, page_width, 0, texts[k]->substr(from), ink, false,
						lines_per_page * h);
		}
	}
	// Each entry starting here is cut at the page's end; what it leaves over is printed by the
	// next page's run-over step.
	for (size_t i = first_here; i < l.starts.size() && l.starts[i].page == q; ++i)
		f.print_wrapped(x, y + int(l.starts[i].line * h), page_width, 0, *texts[i], ink, false,
				(lines_per_page - l.starts[i].line) * h);
}

void logbook_display::display(game& gm) const
{
	system::instance().prepare_2d_drawing();
	if (background)
		background->draw(0, 0, colorf(1, 1, 1, 1));

	if (font_jphsl) {
		const font& f = *font_jphsl;
		// A 20 px font gives 500 / 20 = 25 lines; a font height of 0 counts as 1.
		const unsigned lines_per_page = std::max(1u, page_height / std::max(1u, f.get_height()));
		const logbook& book = gm.get_logbook();
		std::vector<const std::string*> texts;
		texts.reserve(book.size());
		for (const std::string& e : book)
			texts.push_back(&e);
		// The logbook only grows: entries wrapped before keep their line counts, and the
		// layout changes only with a new entry.
		if (wrapped.book != &book || wrapped.with != &f || wrapped.lines.size() > texts.size()) {
			wrapped = wrap_cache{&book, &f, {}, {}};
			wrapped.l = compute_layout(wrapped.lines, lines_per_page);
		}
		// Only the entries not yet counted are wrapped, then the whole layout is recomputed from
		// all counts.
		if (wrapped.lines.size() < texts.size()) {
			for (size_t i = wrapped.lines.size(); i < texts.size(); ++i)
				wrapped.lines.push_back(f.get_nr_of_lines_wrapped(page_width, *texts[i], 0).first);
			wrapped.l = compute_layout(wrapped.lines, lines_per_page);
		}
		const layout& l = wrapped.l;
		// Kept for next_page(); the member is mutable because display() is const.
		nr_of_pages = l.nr_of_pages;
		draw_page(texts, wrapped.lines, l, current_page, page_left_x, page_left_y, lines_per_page);
		draw_page(texts, wrapped.lines, l, current_page + 1, page_right_x, page_right_y, lines_per_page);

		// Page numbers count from 1: the spread at current_page 0 shows 1 and 2.
		f.print(left_number_x, footer_y, std::to_string(current_page + 1), ink, false);
		f.print(right_number_x, footer_y, std::to_string(current_page + 2), ink, false);
		f.print(back_arrow_x, footer_y, "<<", ink, false);
		f.print(forward_arrow_x, footer_y, ">>", ink, false);
	}

	ui.draw_infopanel(false);
	system::instance().unprepare_2d_drawing();
}
