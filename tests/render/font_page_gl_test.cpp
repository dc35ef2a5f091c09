// A test page for the eye: the five fonts with umlauts, colour codes, a shadow and tabs
// under the console, saved with the display's screenshot. Set KELVANE_FONT_TEST_PAGE to a
// path without extension to keep the picture; otherwise it goes to a temporary folder.
#include "display_fixture.h"
#include "font_fixture.h"

#include "foundation/log.h"
#include "render/font.h"
#include "render/texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

// Nothing here checks the drawn text itself: the page is judged by eye, and the test fails only on
// a short screenshot file or a pending GL error.
TEST(font_page, five_fonts_and_the_console)
{
	// The display must come first, because building the fonts below makes glyph textures.
	display_fixture::display();
	class system& sys = system::instance();
	font_fixture::background ground(0.08f, 0.1f, 0.16f);

	std::vector<std::unique_ptr<font>> fonts;
	for (const std::string& base : font_fixture::real_font_bases())
		fonts.push_back(std::make_unique<font>(base, 1));
	const texture metal(std::string(KELVANE_TEST_DATA_DIR) + "images/metalbackground.jpg", texture::LINEAR,
			    texture::REPEAT);

	class log& l = log::instance();
	l.append(log::level_error, "Torpedo 3: Zünder versagt");
	l.append(log::level_warning, "Tiefe 120 m überschritten");
	l.append(log::level_info, "Kurs 270°, Fahrt 8 kn");
	l.append(log::level_debug, "Ölstand prüfen");

	sys.prepare_2d_drawing();
	// names[i] labels fonts[i], so this list follows the order of real_font_bases().
	const char* names[] = {"font_arial", "font_jphsl", "font_vtremington10", "font_vtremington12", "font_typenr16"};
	// Each font takes two lines plus a 4-pixel gap, so a font 16 pixels high moves y down by 16 +
	// 16 + 4 = 36.
	int y = 396;
	for (std::size_t i = 0; i < fonts.size(); ++i) {
		const font& f = *fonts[i];
		f.print(20, y, std::string(names[i]) + ":\tÄÖÜ äöü ß – Größe, Übung, Fähre", color(240, 240, 220), true);
		y += int(f.get_height());
		// Each $ with six hex digits switches the colour until the next one, and $ffffff returns
		// to white before the tab.
		f.print(20, y, "$ff8080rot $80ff80grün $8080ffblau$ffffff, Tab:\t|, 0123456789 €", color(255, 255, 255));
		y += int(f.get_height()) + 4;
	}
	const font& arial = *fonts[0];
	// The colour switch inside the paragraph has to survive the line breaks up to the end of its
	// word.
	arial.print_wrapped(620, 660, 380, 0,
			    "Umbruch: Die Wörter dieses Absatzes laufen über mehrere Zeilen, $ffd040farbig bis "
			    "zum Wortende, dann wieder weiß.",
			    color(255, 255, 255), true, 0);
	arial.print_c(820, 640, "zentriert", color(255, 255, 0));
	sys.unprepare_2d_drawing();

	// The console is drawn with the Arial font on the metal texture; the null call afterwards
	// keeps the system from holding pointers to these locals once the test ends.
	sys.draw_console_with(&arial, &metal);
	sys.draw_console();
	sys.draw_console_with(nullptr, nullptr);

	const char* keep = std::getenv("KELVANE_FONT_TEST_PAGE");
	// The scratch folder is made only when no path to keep was given, and it is removed with the
	// optional.
	std::optional<scratch_folder> dir;
	if (!keep)
		dir.emplace();
	const std::string written = sys.screenshot(keep ? std::string(keep) : dir->path("font_page"));
	// The file must be larger than 1024 × 768 × 3 = 2,359,296 bytes.
	EXPECT_GT(std::filesystem::file_size(written), 1024u * 768u * 3u);
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
