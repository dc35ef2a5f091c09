// Skin layouts: textures loaded for the first user of a layout and deleted after the last,
// the global texture directory as fallback, all-or-nothing registration, and no current
// texture left pointing at a deleted one.
#include "resources/model.h"

#include "display_fixture.h"
#include "picture_fixture.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "support/exception_text.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

namespace {

using namespace display_fixture;
using map = model::material::map;

class model_layouts : public gl_test
{
protected:
	scratch_folder dir;

	/// A 4 x 4 grey PNG in the scratch folder.
	std::string picture(const std::string& name, uint8_t grey = 128)
	{
		const std::string path = dir.dir() + name;
		std::filesystem::create_directories(std::filesystem::path(path).parent_path());
		picture_fixture::write_png(path, 4, 4, picture_fixture::png_kind::grey, std::vector<uint8_t>(16, grey));
		return path;
	}

	/// A model in the scratch folder with one plain material whose colour map is own_file,
	/// with the skins (layout, file).
	std::unique_ptr<model> ship(const std::string& own_file, const std::vector<std::pair<std::string, std::string>>& skins)
	{
		auto m = std::make_unique<model>(model::no_render);
		m->filename = dir.dir() + "ship.ovxml";
		m->basepath = dir.dir();
		m->materials.push_back(painted(own_file, skins));
		return m;
	}

	static std::unique_ptr<model::material> painted(const std::string& own_file,
							const std::vector<std::pair<std::string, std::string>>& skins)
	{
		auto mat = std::make_unique<model::material>("hull");
		mat->colormap = std::make_unique<map>();
		mat->colormap->filename = own_file;
		for (const auto& [layout, file] : skins)
			mat->colormap->skins[layout].filename = file;
		return mat;
	}
};

TEST_F(model_layouts, shared_layouts_load_each_texture_once)
{
	picture("hull.png");
	picture("hull_a.png");
	auto m = ship("hull.png", {{"A", "hull_a.png"}});
	map& cmap = *m->materials[0]->colormap;
	map::skin& a = cmap.skins["A"];

	m->register_layout("A");
	const texture* skin_texture = a.mytexture.get();
	ASSERT_NE(nullptr, skin_texture);
	EXPECT_EQ(nullptr, cmap.tex) << "the own texture waits for a layout without skin";
	m->register_layout("A");
	EXPECT_EQ(skin_texture, a.mytexture.get()) << "loaded once";
	EXPECT_EQ(2u, a.ref_count);
	m->register_layout(model::default_layout);
	ASSERT_NE(nullptr, cmap.tex);
	EXPECT_EQ(1u, cmap.ref_count);

	m->set_layout("A");
	EXPECT_EQ(skin_texture, cmap.mytexture);
	m->set_layout(model::default_layout);
	EXPECT_EQ(cmap.tex.get(), cmap.mytexture);
	m->set_layout("A");

	m->unregister_layout("A");
	EXPECT_EQ(skin_texture, a.mytexture.get());
	EXPECT_EQ("A", m->current_layout);
	m->unregister_layout("A");
	EXPECT_EQ(nullptr, a.mytexture);
	// The deleted texture is no longer current, and the model no longer claims the layout,
	// so selecting it again after a new registration picks the new texture.
	EXPECT_EQ(nullptr, cmap.mytexture);
	EXPECT_EQ("", m->current_layout);
	EXPECT_EQ("Ovix error: unregistered texture, but skin ref_count already zero",
		  exception_text<error>([&] { m->unregister_layout("A"); }));
	m->register_layout("A");
	m->set_layout("A");
	EXPECT_EQ(a.mytexture.get(), cmap.mytexture);
	ASSERT_NE(nullptr, cmap.mytexture);

	m->unregister_layout("A");
	m->unregister_layout(model::default_layout);
	EXPECT_EQ(nullptr, cmap.tex);
	EXPECT_EQ("Ovix error: unregistered texture, but ref_count already zero",
		  exception_text<error>([&] { m->unregister_layout(model::default_layout); }));
}

TEST_F(model_layouts, selecting_the_current_layout_again_changes_nothing)
{
	picture("hull.png");
	picture("hull_a.png");
	auto m = ship("hull.png", {{"A", "hull_a.png"}});
	map& cmap = *m->materials[0]->colormap;
	m->register_layout(model::default_layout);
	m->register_layout("A");
	m->set_layout(model::default_layout);
	cmap.mytexture = nullptr;
	m->set_layout(model::default_layout);
	EXPECT_EQ(nullptr, cmap.mytexture);
	m->set_layout("A");
	EXPECT_EQ(cmap.skins["A"].mytexture.get(), cmap.mytexture);
	// Unregistering a layout whose texture stays does not touch the choice.
	m->register_layout("A");
	m->unregister_layout("A");
	EXPECT_EQ("A", m->current_layout);
	m->unregister_layout("A");
	m->unregister_layout(model::default_layout);
}

TEST_F(model_layouts, an_own_texture_falls_back_to_the_global_texture_folder)
{
	const std::string saved = get_data_dir();
	scratch_folder data;
	std::filesystem::create_directories(data.dir() + "textures");
	picture_fixture::write_png(data.dir() + "textures/common.png", 4, 4, picture_fixture::png_kind::grey,
				   std::vector<uint8_t>(16, 9));
	set_data_dir(data.dir());
	auto m = ship("common.png", {{"A", "missing_skin.png"}});
	m->register_layout(model::default_layout);
	EXPECT_NE(nullptr, m->materials[0]->colormap->tex);
	// A skin has no fallback: its file must lie in the model's folder.
	EXPECT_THROW(m->register_layout("A"), error);
	set_data_dir(saved);
	m->unregister_layout(model::default_layout);
}

TEST_F(model_layouts, a_failed_registration_takes_back_what_it_did)
{
	picture("hull.png");
	picture("deck.png");
	picture("deck_b.png");
	auto m = ship("hull.png", {});
	m->materials.push_back(painted("deck.png", {{"B", "deck_b.png"}}));
	m->materials.push_back(painted("gun.png", {}));  // no such file anywhere
	m->materials[1]->normalmap = std::make_unique<map>();
	m->materials[1]->normalmap->filename = "deck.png";

	EXPECT_THROW(m->register_layout("B"), error);
	for (const auto& mat : m->materials) {
		EXPECT_EQ(0u, mat->colormap->ref_count) << mat->name;
		EXPECT_EQ(nullptr, mat->colormap->tex) << mat->name;
	}
	EXPECT_EQ(0u, m->materials[1]->colormap->skins["B"].ref_count);
	EXPECT_EQ(nullptr, m->materials[1]->colormap->skins["B"].mytexture);
	EXPECT_EQ(0u, m->materials[1]->normalmap->ref_count);
	// Nothing is left to release: a matching unregister finds every count at 0.
	EXPECT_THROW(m->unregister_layout("B"), error);
}

TEST_F(model_layouts, empty_names_are_refused_and_names_are_listed)
{
	auto m = ship("hull.png", {{"B", "b.png"}, {"A", "a.png"}});
	EXPECT_EQ("Ovix error: " + dir.dir() + "ship.ovxml: trying to register empty layout!",
		  exception_text<error>([&] { m->register_layout(""); }));
	EXPECT_EQ("Ovix error: " + dir.dir() + "ship.ovxml: trying to unregister empty layout!",
		  exception_text<error>([&] { m->unregister_layout(""); }));
	std::set<std::string> names;
	m->get_all_layout_names(names);
	EXPECT_EQ((std::set<std::string>{"*default*", "A", "B"}), names);
	model plain(model::no_render);
	names.clear();
	plain.get_all_layout_names(names);
	EXPECT_EQ(std::set<std::string>{"*default*"}, names);
}

TEST_F(model_layouts, a_texture_set_by_hand_becomes_current)
{
	map m;
	auto t = std::make_unique<texture>(picture("own.png"));
	const texture* raw = t.get();
	m.set_texture(std::move(t));
	EXPECT_EQ(raw, m.tex.get());
	EXPECT_EQ(raw, m.mytexture);
}

}
