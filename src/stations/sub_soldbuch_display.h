// The soldier's pay book: the player's own record as an open page, with the photograph,
// the printed overlay, a stamp of the current year and the handwritten entries of the
// game's player record. It has no controls.
#pragma once

#include "interface/user_display.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class image;

class sub_soldbuch_display : public user_display
{
public:
	explicit sub_soldbuch_display(user_interface& ui);
	~sub_soldbuch_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;
	using user_display::process_input;
	/// Loads the page, the overlay, the record's photo and the stamp of the game's year and
	/// writes the record's entries; the book has one picture set for day and night.
	void enter(bool is_day) override;
	void leave() override;

	/// Text 164 with its first "#" replaced by the flotilla's number; a text without "#"
	/// stays as it is.
	static std::string flotilla_line(const std::string& text, unsigned flotilla);
	/// "A" followed by n in decimal.
	static std::string a_label(unsigned n);
	/// y of the promotion line of entry k (from 1): 310 for the first, then 340, 360, ...
	static int promotion_y(unsigned k) { return k == 1 ? 310 : 340 + 20 * int(k - 2); }
	/// Text number of the rank reached by promotion k (from 1; 0 the first rank): 700 + k,
	/// but the ladder has no rank beyond text 704 (the numbers after it are other texts),
	/// so later promotions keep the highest rank.
	static unsigned rank_text(unsigned k) { return 700 + std::min(k, 4u); }
	/// The stamp's picture for a game time (s since 1939-01-01): "stamp<year>.png".
	static std::string stamp_name(double game_time);

	bool has_pictures() const { return background != nullptr; }

private:
	/// One handwritten entry of the page.
	struct entry
	{
		int x, y;
		std::string text;
	};
	/// The entries of the game's player record, as they stand on the page.
	static std::vector<entry> handwriting(const game& gm);

	std::unique_ptr<image> background, photo_image, primary_overlay, stamp_image;
	std::vector<entry> entries;
};
