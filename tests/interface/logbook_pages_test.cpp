// The logbook page's layout: where each entry starts and how many pages the entries fill.
#include "interface/logbook_display.h"

#include <gtest/gtest.h>

namespace {

using place = logbook_display::layout::place;

std::vector<place> starts(const std::vector<unsigned>& lines, unsigned per_page, unsigned* pages = nullptr)
{
	const logbook_display::layout l = logbook_display::compute_layout(lines, per_page);
	if (pages)
		*pages = l.nr_of_pages;
	return l.starts;
}

}

TEST(logbook_pages, an_empty_logbook_has_no_pages)
{
	unsigned pages = 99;
	EXPECT_TRUE(starts({}, 20, &pages).empty());
	EXPECT_EQ(pages, 0u);
}

TEST(logbook_pages, one_line_entries_fill_page_after_page)
{
	// P lines to a page: entry P + 1 starts the right page, entry 2P + 1 the next spread.
	const unsigned p = 20;
	unsigned pages = 0;
	const std::vector<place> s = starts(std::vector<unsigned>(2 * p + 1, 1), p, &pages);
	EXPECT_EQ(s[p - 1].page, 0u);
	EXPECT_EQ(s[p - 1].line, p - 1);
	EXPECT_EQ(s[p].page, 1u);
	EXPECT_EQ(s[p].line, 0u);
	EXPECT_EQ(s[2 * p].page, 2u);
	EXPECT_EQ(pages, 3u);
}

TEST(logbook_pages, an_entry_runs_over_onto_the_next_page)
{
	unsigned pages = 0;
	const std::vector<place> s = starts({18, 5, 1}, 20, &pages);
	EXPECT_EQ(s[1].page, 0u);
	EXPECT_EQ(s[1].line, 18u);
	EXPECT_EQ(s[2].page, 1u) << "after the three lines of entry 2 on the right page";
	EXPECT_EQ(s[2].line, 3u);
	EXPECT_EQ(pages, 2u);
}

TEST(logbook_pages, an_entry_longer_than_a_page_moves_the_next_one_on_by_every_page_it_fills)
{
	// 45 lines at 20 a page: the entry fills pages 0 and 1 and five lines of page 2. With a
	// single page step the next entry would start on line 25 of page 1, below its end.
	unsigned pages = 0;
	const std::vector<place> s = starts({45, 1}, 20, &pages);
	EXPECT_EQ(s[1].page, 2u);
	EXPECT_EQ(s[1].line, 5u);
	EXPECT_EQ(pages, 3u);
}

TEST(logbook_pages, a_font_taller_than_the_page_still_gets_a_line_per_page)
{
	unsigned pages = 0;
	const std::vector<place> s = starts({1, 1}, 0, &pages);
	EXPECT_EQ(s[1].page, 1u);
	EXPECT_EQ(pages, 2u);
}
