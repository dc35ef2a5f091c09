#include "interface/ships_sunk_display.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "render/font.h"
#include "render/primitives.h"
#include "render/system.h"
#include "render/texture.h"
#include "resources/global_data.h"
#include "resources/model.h"
#include "world/game.h"

#include <cmath>
#include <iterator>
#include <string>

namespace {

constexpr int card_w = 200, card_h = 150;
/// The card's texts are printed shrunk to this share of the font's size.
constexpr double text_scale = 0.7;

/// The model-cache name of a record's model, or empty when its specification is unknown
/// (such a model can't be in the cache).
std::string model_cache_name(const game::sink_record& r)
{
	if (!data_file_handler::instance_ptr())
		return {};
	try {
		return data_file_handler::instance().get_rel_path(r.specfilename) + r.mdlname;
	} catch (const error&) {
		return {};
	}
}

}

ships_sunk_display::ships_sunk_display(user_interface& ui_) : user_display(ui_) {}

ships_sunk_display::~ships_sunk_display() = default;

void ships_sunk_display::enter(bool /*is_day*/)
{
	background_texture = std::make_unique<texture>(get_data_dir() + "textures/" + "cloudsbackgr.jpg", texture::NEAREST,
						       texture::REPEAT);
}

void ships_sunk_display::leave()
{
	background_texture.reset();
}

void ships_sunk_display::next_page(unsigned nr_of_records)
{
	if (first_displayed_object + records_per_page < nr_of_records)
		first_displayed_object += records_per_page;
}

void ships_sunk_display::previous_page(unsigned /*nr_of_records*/)
{
	if (first_displayed_object >= records_per_page)
		first_displayed_object -= records_per_page;
}

void ships_sunk_display::process_input(game& gm, const SDL_Event& event)
{
	const unsigned n = unsigned(gm.get_sunken_ships().size());
	if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_LESS) {
		if (event.key.keysym.mod & (KMOD_LSHIFT | KMOD_RSHIFT))
			next_page(n);
		else
			previous_page(n);
	} else if (event.type == SDL_MOUSEBUTTONDOWN) {
		if (event.button.x < turn_forward_from_x)
			previous_page(n);
		else
			next_page(n);
	}
}

void ships_sunk_display::display(game& gm) const
{
	system::instance().prepare_2d_drawing();
	if (background_texture)
		background_texture->draw_tiles(0, 0, 1024, 768, colorf(1, 1, 1, 1));

	const std::list<game::sink_record>& records = gm.get_sunken_ships();
	// A page past the end (the records of another game) shows nothing rather than reading
	// beyond the list.
	auto it = records.begin();
	std::advance(it, std::min<size_t>(first_displayed_object, records.size()));
	for (unsigned i = 0; i < records_per_page && it != records.end(); ++i, ++it) {
		const int x = card_x(i), y = card_y(i);
		primitives::quad(vector2t<float>(float(x), float(y)), vector2t<float>(float(x + card_w), float(y + card_h)),
				 colorf(1, 1, 1, 1))
			.render();
		if (font_vtremington12) {
			glPushMatrix();
			glScaled(text_scale, text_scale, 1);
			// One line cut at the card's edge: a long description would run over the cards
			// beside it.
			font_vtremington12->print_wrapped(int((x + 10) / text_scale), int((y + 10) / text_scale),
							  unsigned((card_w - 20) / text_scale), 0, it->descr,
							  color(0, 0, 0, 255), false, 1);
			font_vtremington12->print(int((x + 10) / text_scale), int((y + 30) / text_scale),
						  std::to_string(it->tons) + " " + texts::get(99), color(0, 0, 0, 255),
						  false);
			glPopMatrix();
		}
		const std::string name = model_cache_name(*it);
		if (name.empty() || !global_data::instance_ptr())
			continue;
		objcachet<model>& cache = global_data::instance().get_modelcache();
		// Only a model some vessel already holds: the page never loads one.
		if (cache.count(name) == 0)
			continue;
		const objcachet<model>::reference mdl(cache, name);
		glPushMatrix();
		// Depth 0, the middle of the 2D depth range: the flattened hull fits in it whole.
		glTranslated(x + 100, y + 100, 0);
		glScaled(1, 1, 0.001);
		glRotated(90, 0, 0, 1);
		glRotated(-90, 0, 1, 0);
		mdl->set_layout(it->layoutname);
		mdl->display();
		glPopMatrix();
	}
	system::instance().unprepare_2d_drawing();
}
