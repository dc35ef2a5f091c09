// A small inset 3D view in the bottom right corner of the window that rides on one of the
// game's running torpedoes, looking along its run. It is the free view with another eye,
// projection and flags, drawn over everything else at the end of a frame while the player
// follows a torpedo. The submarine interface owns it and sets the torpedo every frame; the
// camera never keeps it beyond the frame.
//
// The surprise: the inset draws its terrain from a clipmap of its own. It is drawn in the same
// frame as the player's view, kilometres away; sharing the interface's clipmap, the two would
// make it compute its rings anew twice a frame.
#pragma once

#include "interface/freeview_display.h"

#include <memory>

class geoclipmap;

class torpedo_camera_display : public freeview_display
{
public:
	/// The free view's construction; the eye half a metre above the torpedo, aboard, with
	/// torpedoes and depth charges drawn and no conning tower.
	explicit torpedo_camera_display(user_interface& ui);
	~torpedo_camera_display() override;

	/// The free view's frame, but nothing at all once pre_display has let the torpedo go.
	void display(game& gm) const override;
	/// No pop-up over the inset.
	unsigned get_popup_allow_mask() const override { return 0; }
	void enter(bool) override {}
	void leave() override {}

	/// Clears the depth buffer for the inset while the torpedo may still be referenced;
	/// otherwise stops following it (and drops the under-water picture).
	void pre_display(game& gm) const override;
	/// The right quarter of the window's width and the bottom quarter of its height, 70
	/// degrees, from 1 m to the game's visual range; not the whole window.
	projection_data get_projection_data(game& gm) const override;
	/// Level, along the torpedo's run: its orientation, not the world's axes nor the player's.
	void set_modelview_matrix(game& gm, const vector3t<double>& viewpos) const override;
	/// No messages, no overlay.
	void post_display(game&) const override {}
	/// The torpedo's position plus the eye's offset; the origin when nothing is followed.
	vector3t<double> get_viewpos(game& gm) const override;

	/// The torpedo to follow (not owned), or null.
	void set_tracked_object(sea_object* obj) { tracked_object = obj; }
	sea_object* get_tracked_object() const { return tracked_object; }

	/// The inset's own terrain renderer: null until it first draws terrain, and in an
	/// interface that draws none.
	const geoclipmap* get_terrain() const { return terrain.get(); }

protected:
	/// The torpedo: the view turns with it and does not draw it.
	const sea_object* get_carrier(game& gm) const override;
	/// The ground of the views' shared renderer, from the inset's own clipmap (built on first
	/// use and kept), which follows the torpedo. Nothing when the interface draws no terrain.
	void draw_terrain(const vector3t<double>& viewpos, bool mirrored, int side,
			  double hidden_below) const override;

private:
	/// Cleared by pre_display when the torpedo may no longer be referenced.
	mutable sea_object* tracked_object = nullptr;
	mutable std::unique_ptr<geoclipmap> terrain;
};
