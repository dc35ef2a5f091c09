// The vessel viewer: stepping round the vessels and their paint schemes over a small object
// index of its own, the errors of broken vessel files, and the viewer opened from the main
// menu over the real data, with pictures of a destroyer, a tanker and a submarine.
#include "app/vessel_viewer.h"
#include "app/menus.h"
#include "app/screens_fixture.h"
#include "support/scratch_folder.h"

#include "foundation/datadirs.h"
#include "foundation/texts.h"
#include "resources/model.h"
#include "widgets/widget_3dview.h"
#include "widgets/widget_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

using namespace screens_fixture;

namespace {

namespace fs = std::filesystem;

constexpr const char* tribal_en = "Tribal-class destroyer.";
constexpr const char* tanker_en = "Small tanker.";

/// A vessel file with a model and descriptions as (language, text) pairs.
std::string vessel_file(const std::string& modelname, const std::vector<std::pair<std::string, std::string>>& near)
{
	std::string s = "<?xml version=\"1.0\"?>\n<ovix-ship>\n\t<classification modelname=\"" + modelname
		+ "\"/>\n\t<description>\n";
	for (const auto& [lang, text] : near)
		s += "\t\t<near lang=\"" + lang + "\">" + text + "</near>\n";
	return s + "\t</description>\n</ovix-ship>\n";
}

/// A data folder of the real one's pictures, shaders, models and texts but an object index of
/// its own: the files given (path below "objects/" and content), and every file of the real
/// ships folder that is not a vessel file (the paint schemes' pictures).
class own_index : public screen_test
{
protected:
	void make_index(const std::map<std::string, std::string>& objects)
	{
		real_dir = get_data_dir();
		for (const auto& entry : fs::directory_iterator(real_dir))
			if (entry.path().filename() != "objects")
				fs::create_directory_symlink(entry.path(), folder.path(entry.path().filename().string()));
		for (const char* kind : {"airplanes", "ships", "submarines", "torpedoes", "props"})
			fs::create_directories(folder.path(std::string("objects/") + kind));
		for (const auto& entry : fs::directory_iterator(real_dir + "objects/ships"))
			if (entry.path().extension() != ".data")
				fs::create_symlink(entry.path(), folder.path("objects/ships/" + entry.path().filename().string()));
		for (const auto& [name, content] : objects)
			folder.write("objects/" + name, content);
		set_data_dir(folder.dir());
		data_file_handler::create_instance(new data_file_handler());
	}
	void TearDown() override
	{
		if (!real_dir.empty()) {
			set_data_dir(real_dir);
			data_file_handler::destroy_instance();
		}
		screen_test::TearDown();
	}

	static std::string real_file(const std::string& name)
	{
		return scratch_folder::read(get_data_dir() + "objects/" + name);
	}

	scratch_folder folder;
	std::string real_dir;
};

/// The words of a widget and everything in it.
std::string words_of(const widget& w)
{
	std::string s = w.get_text();
	for (const widget* c : w.get_children())
		s += " | " + words_of(*c);
	return s;
}

/// Shows the viewer over the current index and returns the words of the notice it ends with
/// (empty when none came); the script, when given, plays into the viewer first.
std::string notice_of_viewer(std::vector<step> viewer_script = {})
{
	std::string notice;
	std::vector<std::vector<step>> scripts;
	if (!viewer_script.empty())
		scripts.push_back(std::move(viewer_script));
	const std::size_t notice_depth = widget::running_widgets().size() + 1;
	scripts.push_back({{notice_depth, [&notice](widget& top) {
				    notice = words_of(top);
				    const widget* ok = find_button(top, widget::text_ok);
				    return ok ? click(*ok) : std::list<SDL_Event>();
			    }}});
	show_vessels(scripts_in_order(std::move(scripts)));
	return notice;
}

} // namespace

TEST_F(own_index, steps_round_the_ships_then_the_plane_and_cycles_the_paint_schemes)
{
	make_index({{"ships/destroyer_tribal.data", real_file("ships/destroyer_tribal.data")},
		    {"ships/tanker_small.data", real_file("ships/tanker_small.data")},
		    // Described in German only: the English line stays as it was.
		    {"airplanes/patrol.data", vessel_file("airplane_patrol.ovxml", {{"de", "Seefernaufklärer"}})},
		    {"torpedoes/torpedo_g7a.data", vessel_file("torpedo_g7a.ovxml", {{"en", "not a vessel"}})}});
	const data_file_handler& index = data_file_handler::instance();
	ASSERT_EQ(index.ships.size(), 2u);
	const std::vector<std::string> names = vessel_names(index);
	ASSERT_EQ(names.size(), 3u);
	EXPECT_EQ(names[2], "patrol");

	widget_text info(0, 50, 1024, 32, std::string(), nullptr, true);
	widget_3dview view(20, 0, 984, 652, nullptr, color(50, 50, 150, 255));
	vessel_view v(names, &info);
	v.show(view, v.load_model());
	const std::string first_text = info.get_text();
	EXPECT_NE(first_text, "");
	EXPECT_EQ(info.get_pos().y, 50);
	EXPECT_EQ(info.get_pos().x, (1024 - info.get_size().x) / 2);

	// previous() first shows the last vessel, next() from it the first again.
	struct move
	{
		void (vessel_view::*act)();
		std::size_t shown;
	};
	const move moves[] = {{&vessel_view::previous, 2}, {&vessel_view::next, 0}, {&vessel_view::next, 1},
			      {&vessel_view::next, 2}, {&vessel_view::next, 0}, {&vessel_view::previous, 2},
			      {&vessel_view::previous, 1}};
	std::string text_before = first_text;
	for (const move& m : moves) {
		(v.*m.act)();
		SCOPED_TRACE(names[m.shown]);
		EXPECT_EQ(v.current_name(), names[m.shown]);
		ASSERT_NE(view.get_model(), nullptr);
		EXPECT_EQ(v.current_layout_name(), model::default_layout);
		if (names[m.shown] == "patrol")
			EXPECT_EQ(info.get_text(), text_before);
		else
			EXPECT_EQ(info.get_text().rfind(names[m.shown] == "tanker_small" ? tanker_en : tribal_en, 0), 0u)
				<< info.get_text();
		text_before = info.get_text();
	}

	// The destroyer has one paint scheme beside the default; the tanker none.
	while (v.current_name() != "destroyer_tribal")
		v.next();
	EXPECT_EQ(v.layout_names(), (std::set<std::string>{model::default_layout, "western_approaches"}));
	const std::vector<std::string> cycle = {"western_approaches", model::default_layout, "western_approaches"};
	for (const std::string& layout : cycle) {
		v.switchlayout();
		EXPECT_EQ(v.current_layout_name(), layout);
	}
	v.next();	// a new vessel starts in the default scheme again
	v.previous();
	EXPECT_EQ(v.current_layout_name(), model::default_layout);
	while (v.current_name() != "tanker_small")
		v.next();
	EXPECT_EQ(v.layout_names(), std::set<std::string>{model::default_layout});
	v.switchlayout();
	EXPECT_EQ(v.current_layout_name(), model::default_layout);
}

TEST_F(own_index, an_empty_index_shows_an_empty_viewer_whose_buttons_do_nothing)
{
	make_index({});
	widget_text info(0, 50, 1024, 32, std::string(), nullptr, true);
	vessel_view v(vessel_names(data_file_handler::instance()), &info);
	EXPECT_EQ(v.load_model(), nullptr);
	for (void (vessel_view::*act)() : {&vessel_view::next, &vessel_view::previous, &vessel_view::switchlayout})
		(v.*act)();
	EXPECT_EQ(v.current_name(), "");
	EXPECT_EQ(info.get_text(), "");

	// The screen itself opens, takes the clicks of all four buttons and closes.
	const std::string notice = notice_of_viewer({{1, [](widget& top) {
		std::list<SDL_Event> events;
		for (unsigned t : {115u, 116u, 246u, 117u}) {
			const widget* b = find_button(top, texts::get(t));
			if (!b)
				throw std::runtime_error("no button " + texts::get(t));
			events.splice(events.end(), click(*b));
		}
		return events;
	}}});
	EXPECT_EQ(notice, "");
}

TEST_F(own_index, a_broken_vessel_file_ends_the_viewer_with_a_notice_naming_the_file)
{
	struct broken
	{
		const char* what;
		std::string content;
		const char* named;	// the file the notice names
	};
	const broken cases[] = {
		{"model missing", vessel_file("no_such_hull.ovxml", {{"en", "x"}}), "no_such_hull.ovxml"},
		{"no model named", vessel_file("", {{"en", "x"}}), "broken.data"},
		{"no description", "<ovix-ship><classification modelname=\"tanker_small.ovxml\"/></ovix-ship>",
		 "broken.data"},
		{"not XML", "<ovix-ship><classification", "broken.data"},
	};
	make_index({{"ships/broken.data", std::string()}});
	for (const broken& c : cases) {
		SCOPED_TRACE(c.what);
		scratch_folder::store(folder.path("objects/ships/broken.data"), c.content);
		// The first vessel fails before the viewer runs.
		const std::string notice = notice_of_viewer();
		EXPECT_NE(notice.find(texts::get(1470)), std::string::npos) << notice;
		EXPECT_NE(notice.find(c.named), std::string::npos) << notice;
		EXPECT_TRUE(widget::running_widgets().empty());
	}
}

TEST_F(own_index, a_vessel_that_fails_on_the_way_ends_the_running_viewer)
{
	// Ships come first: the tanker is shown, the broken submarine fails on Next.
	make_index({{"ships/tanker_small.data", real_file("ships/tanker_small.data")},
		    {"submarines/broken.data", vessel_file("no_such_hull.ovxml", {{"en", "x"}})}});
	const std::string notice = notice_of_viewer({{1, [](widget& top) {
		EXPECT_NE(words_of(top).find(tanker_en), std::string::npos);
		return click(*find_button(top, texts::get(115)));
	}}});
	EXPECT_NE(notice.find("no_such_hull.ovxml"), std::string::npos) << notice;
}

namespace {

/// The viewer over the real data, opened from the main menu.
class viewer_from_menu : public screen_test
{
protected:
	void TearDown() override
	{
		vessel_viewer_on_open = nullptr;
		screen_test::TearDown();
	}

	/// Clicks on the button of the text to go from name `from` to name `to` the short way.
	static std::list<SDL_Event> go(const widget& top, const std::vector<std::string>& names, const std::string& from,
				       const std::string& to)
	{
		const auto at = [&names](const std::string& n) {
			const auto it = std::find(names.begin(), names.end(), n);
			if (it == names.end())
				throw std::runtime_error("no vessel " + n);
			return long(it - names.begin());
		};
		const long n = long(names.size()), ahead = ((at(to) - at(from)) % n + n) % n;
		const bool forwards = ahead <= n - ahead;
		const widget* b = find_button(top, texts::get(forwards ? 115 : 116));
		std::list<SDL_Event> events;
		for (long k = 0; k < (forwards ? ahead : n - ahead); ++k)
			events.splice(events.end(), click(*b));
		return events;
	}

	static const widget_3dview& view_of(const widget& top)
	{
		for (const widget* c : top.get_children())
			if (const auto* v = dynamic_cast<const widget_3dview*>(c))
				return *v;
		throw std::runtime_error("no 3D view");
	}

	/// Saves the screen as it is drawn so far (the script draws last) and checks the line.
	static step picture(const std::string& file, const std::string& line_start)
	{
		return {2, [file, line_start](widget& top) {
			const widget& line = *top.get_children().front();
			EXPECT_EQ(line.get_text().rfind(line_start, 0), 0u) << line.get_text();
			EXPECT_NE(view_of(top).get_model(), nullptr);
			widget_fixture::save_frame(file);
			EXPECT_GT(std::filesystem::file_size(file), 100000u) << file;
			return std::list<SDL_Event>();
		}};
	}
};

} // namespace

TEST_F(viewer_from_menu, steps_to_a_destroyer_a_tanker_and_the_type_viic_turning_and_repainting)
{
	const std::vector<std::string> names = vessel_names(data_file_handler::instance());
	const vector2t<int> on_view(512, 380);
	double z_before = 0;
	bool closed = false;
	vessel_viewer_on_open = scripts_in_order(
		{{
			{2, [&](widget& top) { return go(top, names, names.front(), "destroyer_tribal"); }},
			{2, [&](widget& top) {
				 z_before = view_of(top).get_z_angle();
				 std::list<SDL_Event> e = {widget_fixture::press(on_view.x, on_view.y),
							   widget_fixture::motion(on_view.x + 24, on_view.y, 24, 0, SDL_BUTTON(1)),
							   widget_fixture::release(on_view.x + 24, on_view.y)};
				 e.splice(e.end(), click(*find_button(top, texts::get(246))));
				 return e;
			 }},
			{2, [&](widget& top) {
				 EXPECT_EQ(view_of(top).get_z_angle(), z_before + 12);	// half a degree a unit
				 return picture("vessel_viewer_destroyer.png", tribal_en).make(top);
			 }},
			{2, [&](widget& top) { return go(top, names, "destroyer_tribal", "tanker_small"); }},
			picture("vessel_viewer_tanker.png", tanker_en),
			{2, [&](widget& top) { return go(top, names, "tanker_small", "submarine_VIIc"); }},
			picture("vessel_viewer_submarine.png", "Type VIIC."),
			{2, [&](widget& top) {
				 closed = true;
				 return answer(texts::get(117), 2).make(top);
			 }},
		}});

	const std::unique_ptr<widget> menu = make_menu_frame();
	build_main_menu(*menu, "0.1.0");
	const widget* entry = find_button(*menu, texts::get(24));
	ASSERT_NE(entry, nullptr);
	script_feeder& in_menu = play(*menu, {{1, [entry](widget&) { return click(*entry); }},
					      answer(texts::get(30), 1)});
	EXPECT_EQ(menu->run(0, false, nullptr), 0);
	EXPECT_EQ(in_menu.played(), 2u);
	EXPECT_TRUE(closed);
}
