// Widgets built from XML, and the directory browser walking a folder of its own.
#include "widget_fixture.h"

#include "widgets/widget_button.h"
#include "widgets/widget_edit.h"
#include "widgets/widget_fileselector.h"
#include "widgets/widget_list.h"
#include "widgets/widget_menu.h"
#include "widgets/widget_scrollbar.h"
#include "widgets/widget_slider.h"
#include "widgets/widget_text.h"

#include "foundation/filehelper.h"
#include "foundation/xml.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace widget_fixture;
using construction = themed_gl;

namespace {

using v2 = vector2t<int>;

// Writes the text as screen.xml into the given folder, loads that file and builds the widget tree
// from the document's first element with no parent, so the returned widget owns every child the
// XML declares.
std::unique_ptr<widget> from_xml(const scratch_folder& dir, const std::string& text)
{
	xml_doc doc(dir.write("screen.xml", text));
	doc.load();
	return widget::create(doc.first_child(), nullptr);
}

template <class T>
T* child_as(const widget& w, const std::string& name)
{
	// The cast yields nullptr when the child is of another type, which each caller's ASSERT_NE
	// catches before the pointer is used.
	return dynamic_cast<T*>(w.get_child(name));
}

} // namespace

TEST_F(construction, a_screen_from_xml)
{
	// The picture is written before the XML is parsed so that bg_image="plate.png" can be loaded
	// while the screen is built.
	write_picture("plate.png", 4, 4, color(1, 2, 3));
	scratch_folder dir;
	auto screen = from_xml(dir, R"(<screen name="root" pos_x="10" pos_y="20" width="500" height="400" bg_image="plate.png">
  <widget type="text" name="label" pos_x="5" pos_y="6" width="100" height="20" enabled="0"/>
  <widget type="checkbox" name="box" pos_x="5" pos_y="30" width="100" height="20" checked="1"/>
  <widget type="menu" name="menu" pos_x="10" pos_y="100" width="120" height="30" horizontal="1" entryspacing="4">
    <widget type="button" name="first"/>
    <widget type="button" name="second"/>
  </widget>
  <widget type="list" name="list" pos_x="200" pos_y="10" width="200" height="120" column_width="40"/>
  <widget type="slider" name="slider" pos_x="5" pos_y="150" width="300" height="60" minvalue="2" maxvalue="9" currvalue="40" descrstep="3"/>
  <widget type="scrollbar" name="bar" pos_x="450" pos_y="10" width="24" height="200" positions="4"/>
  <widget type="edit" name="edit" pos_x="5" pos_y="250" width="200" height="30"/>
  <widget type="button" name="ok" width="50" height="20" align_x="1" align_y="1"/>
  <widget type="mystery" name="plain" pos_x="1" pos_y="1" width="2" height="2"/>
</screen>)");
	EXPECT_EQ(screen->get_name(), "root");
	EXPECT_EQ(screen->get_pos(), v2(10, 20));
	EXPECT_EQ(screen->get_size(), v2(500, 400));
	EXPECT_NE(screen->get_background(), nullptr);
	// One reference to plate.png is held while the screen lives; the reset at the end checks that
	// it is released.
	EXPECT_EQ(image_cache().count("plate.png"), 1u);

	auto* label = child_as<widget_text>(*screen, "label");
	ASSERT_NE(label, nullptr);
	// Children are placed relative to the parent: (10, 20) + (5, 6) = (15, 26).
	EXPECT_EQ(label->get_pos(), v2(15, 26)) << "placed relative to the parent";
	EXPECT_FALSE(label->is_enabled());
	ASSERT_NE(child_as<widget_checkbox>(*screen, "box"), nullptr);
	EXPECT_TRUE(child_as<widget_checkbox>(*screen, "box")->is_checked());

	auto* menu = child_as<widget_menu>(*screen, "menu");
	ASSERT_NE(menu, nullptr);
	EXPECT_EQ(menu->get_entry_spacing(), 4);
	// A horizontal menu lays its entries out in a row at the menu's own width each: 120 + 4
	// spacing + 120 = 244 wide, 30 high.
	EXPECT_EQ(menu->get_size(), v2(244, 30)) << "two entries of 120 in a row";
	ASSERT_EQ(menu->get_children().size(), 2u);
	// The second entry sits at screen 10 + menu 10 + first entry 120 + spacing 4 = 144 across, and
	// 20 + 100 down.
	EXPECT_EQ(menu->get_children().back()->get_pos(), v2(10 + 10 + 124, 20 + 100));
	EXPECT_EQ(menu->get_children().back()->get_name(), "second");

	ASSERT_NE(child_as<widget_list>(*screen, "list"), nullptr);
	auto* slider = child_as<widget_slider>(*screen, "slider");
	ASSERT_NE(slider, nullptr);
	EXPECT_EQ(slider->get_min_value(), 2);
	EXPECT_EQ(slider->get_max_value(), 9);
	// The current value of 40 lies above the maximum of 9 and is clamped to it.
	EXPECT_EQ(slider->get_curr_value(), 9);
	EXPECT_EQ(slider->get_descr_step(), 3);
	ASSERT_NE(child_as<widget_scrollbar>(*screen, "bar"), nullptr);
	EXPECT_EQ(child_as<widget_scrollbar>(*screen, "bar")->get_nr_of_positions(), 4u);
	ASSERT_NE(child_as<widget_edit>(*screen, "edit"), nullptr);
	auto* ok = child_as<widget_button>(*screen, "ok");
	ASSERT_NE(ok, nullptr);
	// Alignment 1 on both axes puts the 50 x 20 button in the lower right corner: 10 + (500 - 50)
	// = 460 and 20 + (400 - 20) = 400.
	EXPECT_EQ(ok->get_pos(), v2(10 + 450, 20 + 380)) << "aligned to the parent's lower right corner";
	EXPECT_NE(screen->get_child("plain"), nullptr);
	// An unknown type name still gives a widget, of the plain base class, as its dynamic type
	// shows.
	EXPECT_EQ(typeid(*screen->get_child("plain")), typeid(widget));

	screen.reset();
	EXPECT_EQ(image_cache().count("plate.png"), 0u);
}

TEST_F(construction, a_menu_takes_only_buttons_and_a_failed_screen_holds_nothing)
{
	write_picture("plate.png", 4, 4, color(1, 2, 3));
	scratch_folder dir;
	// The menu rejects its text entry, so the screen fails while the earlier button already holds
	// plate.png; message_of returns the reported error text.
	const std::string m = display_fixture::message_of([&] {
		from_xml(dir, R"(<screen width="10" height="10" bg_image="plate.png">
  <widget type="button" width="5" height="5" bg_image="plate.png"/>
  <widget type="menu" width="100" height="30">
    <widget type="button"/>
    <widget type="text"/>
  </widget>
</screen>)");
	});
	EXPECT_EQ(m, "Ovix error: widget_menu only accepts widget_button as entry");
	// After the failed build no reference to plate.png remains, neither the screen's nor the
	// already built button's.
	EXPECT_EQ(image_cache().count("plate.png"), 0u);
}

TEST_F(construction, the_browser_walks_folders_and_picks_files)
{
	scratch_folder dir;
	// The folders and files are created out of order so that the list's sorting can be seen.
	for (const char* f : {"b", "a", ".hidden_folder"})
		std::filesystem::create_directory(dir.path(f));
	for (const char* f : {"z.txt", "m.xml", ".hidden", "a/inner.txt"})
		dir.write(f, "x");

	widget_fileselector browser(0, 0, 600, 400, "Datei");
	EXPECT_EQ(browser.get_path(), get_current_directory());
	browser.set_path(dir.dir());
	const widget_list& files = browser.get_file_list();
	auto lines = [&files] {
		std::vector<std::string> l;
		for (unsigned i = 0; i < files.get_listsize(); ++i)
			l.push_back(files.get_entry(i));
		return l;
	};
	// Entries starting with a dot are left out, folders come first in brackets after "[..]", then
	// the files, each group sorted; the count of three folders includes "[..]".
	EXPECT_EQ(lines(), (std::vector<std::string>{"[..]", "[a]", "[b]", "m.xml", "z.txt"}));
	EXPECT_EQ(browser.get_nr_of_dirs(), 3u);
	EXPECT_EQ(browser.get_nr_of_files(), 2u);

	// The list lies at (120, 80); line i of it at y = 80 + fs + i fh.
	auto click_line = [&browser](int i) {
		// Two pixels below the top of line i keeps the click inside that line; fs and fh come from
		// the fixture.
		browser.process_input(press(200, 80 + fs + i * fh + 2));
		browser.process_input(release(200, 80 + fs + i * fh + 2));
	};
	click_line(3);
	EXPECT_EQ(browser.get_filename(), "m.xml");
	click_line(1);
	EXPECT_EQ(browser.get_path(), dir.dir() + "a/");
	EXPECT_EQ(lines(), (std::vector<std::string>{"[..]", "inner.txt"}));
	click_line(0);
	EXPECT_EQ(browser.get_path(), dir.dir());
	// From the scratch folder, "[..]" leads to its parent; since the path ends with '/', the first
	// parent_path only drops the empty last part, and the second reaches the real parent.
	click_line(0);
	EXPECT_EQ(browser.get_path(), std::filesystem::path(dir.dir()).parent_path().parent_path().string() + "/")
		<< "one folder up";

	browser.set_path(dir.dir());
	// Setting a missing folder reports an error containing "Can't open directory".
	EXPECT_NE(display_fixture::message_of([&] { browser.set_path(dir.dir() + "gone/"); }).find("Can't open directory"),
		  std::string::npos);
	EXPECT_EQ(browser.get_path(), dir.dir()) << "an unreadable folder leaves the browser where it was";
	// The listing still shows the five entries of the scratch folder.
	EXPECT_EQ(files.get_listsize(), 5u);

	// Ok at (20, 80) closes the browser with 1.
	browser.process_input(press(30, 90));
	// A press and release inside the Ok button close the browser.
	browser.process_input(release(30, 90));
	EXPECT_TRUE(browser.was_closed());
	EXPECT_EQ(browser.get_return_value(), 1);
}
