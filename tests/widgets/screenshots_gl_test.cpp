// A screen of every common widget in each of the two real themes, for the eye: saved as
// widgets_<theme>.png in the test's build folder.
#include "widget_fixture.h"

#include "widgets/widget_button.h"
#include "widgets/widget_edit.h"
#include "widgets/widget_list.h"
#include "widgets/widget_menu.h"
#include "widgets/widget_slider.h"
#include "widgets/widget_text.h"

#include "render/system.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace widget_fixture;

namespace {

/// The screen: a titled panel with a menu, a list that scrolls, an edit field, a slider, check
/// boxes and a dialogue over it.
std::unique_ptr<widget> sample_screen()
{
	auto screen = std::make_unique<widget>(0, 0, 1024, 768, "Feindfahrt: Einstellungen");
	auto* menu = new widget_menu(40, 60, 260, 40, "Hauptmenü", false);
	for (const char* t : {"Neues Spiel", "Laden", "Optionen"})
		menu->add_entry(t);
	widget_button* quit = menu->add_entry("Beenden");
	quit->disable();
	screen->add_child(menu);
	widget::mouseover = menu->get_children().front();

	auto* list = new widget_list(340, 60, 320, 240);
	list->set_column_width(150);
	const char* ports[] = {"Kiel", "Wilhelmshaven", "Lorient", "Brest", "St. Nazaire", "La Pallice",
			       "Bordeaux", "Trondheim", "Bergen", "Narvik", "La Spezia", "Toulon",
			       "Salamis", "Penang", "Flensburg", "Danzig"};
	int n = 0;
	for (const char* p : ports)
		list->append_entry(std::string(p) + "\tFlottille " + std::to_string(++n));
	list->set_selected(2);
	screen->add_child(list);

	auto* label = new widget_text(700, 60, 280, 0, "Name des Kommandanten:");
	screen->add_child(label);
	auto* field = new widget_edit(700, 90, 280, 36, "Jürgen Größer");
	screen->add_child(field);
	widget::focussed = field;

	screen->add_child(new widget_slider(700, 150, 280, 90, "Sichtweite (km)", 0, 20, 12, 5));
	screen->add_child(new widget_checkbox(700, 260, 280, 32, "Synchronisation", nullptr, true));
	screen->add_child(new widget_checkbox(700, 300, 280, 32, "Komprimierte Texturen", nullptr, false));
	screen->add_child(new widget_text(40, 340, 620, 120,
					  "Ein versunkener Textkasten bricht seine Zeilen an den Wörtern um, "
					  "hier über mehrere Zeilen.",
					  nullptr, true));
	auto dialogue = widget::create_dialogue_ok_cancel(nullptr, "Frage", "Spielstand wirklich überschreiben?", 440, 200);
	dialogue->set_pos(vector2t<int>(540, 500));
	screen->add_child(dialogue.release());
	return screen;
}

} // namespace

class screenshots : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		image_cache();
	}
	void TearDown() override
	{
		widget::focussed = nullptr;
		widget::mouseover = nullptr;
		gl_test::TearDown();
	}
};

TEST_F(screenshots, every_common_widget_in_both_themes)
{
	class system& sys = system::instance();
	for (const char* look : {"menu", "game"}) {
		const real_theme theme(look);
		auto screen = sample_screen();
		draw_frame_of(*screen);
		// The edit field's cursor shows in the odd half-seconds; drawing the whole screen
		// takes longer than one, so the field is drawn again from the start of one.
		while ((sys.millisec() / 500) % 2 == 1)
			SDL_Delay(2);
		while ((sys.millisec() / 500) % 2 == 0)
			SDL_Delay(2);
		sys.prepare_2d_drawing();
		widget::focussed->draw();
		sys.unprepare_2d_drawing();
		const std::string file = std::string("widgets_") + look + ".png";
		save_frame(file);
		EXPECT_GT(std::filesystem::file_size(file), 20000u) << file;
		// The panel's raised fill shows in the middle of the lower half.
		EXPECT_FALSE(display_fixture::near(display_fixture::rgb_2d(512, 700), {0, 0, 0}));
	}
}
