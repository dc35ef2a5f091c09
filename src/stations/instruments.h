// The instrument kinds the station screens are built from: a pointer turning over a dial, a
// bakelite knob cut from a strip of frames, a switch of several pictures at one place and a
// lamp. Each is a small class over its pictures with its pivot, its scale and its clamp;
// a station's file then lists its instruments and what each shows or orders.
//
// Pictures come from the data directory's "images/" folder. A day and a red-light set are
// one set of names that differ only in a part of the prefix (see light_prefix); code never
// branches on the light.
//
// Screen angles are degrees, 0 straight up and growing clockwise, as texture::draw_rot
// turns. Values outside an instrument's scale are clamped to it, so no pointer ever stands
// beyond the last figure of its dial.
#pragma once

#include "interface/user_display.h"
#include "render/texture.h"

#include <memory>
#include <string>
#include <vector>

class image;

/// base + day when is_day, else base + red ("TDCScreen1" + "_Daylight" / "_Redlight").
std::string light_prefix(const std::string& base, bool is_day, const char* day = "_Daylight",
			 const char* red = "_Redlight");

/// Loads images/<name> as the stations load every picture: 2D, nearest filtering, repeat.
std::unique_ptr<texture> load_station_texture(const std::string& name);
/// Loads images/<name> as an image (backgrounds and other whole pictures); "a.jpg|png" joins
/// a colour and an alpha picture as image does.
std::unique_ptr<image> load_station_image(const std::string& name);

/// v reduced to one turn, [0, 360).
double turn_deg(double v);
/// v reduced to (-180, 180].
double half_turn_deg(double v);

/// A linear scale of a dial: the value clamped to [lo, hi] and turned into an angle,
/// zero_deg + deg_per_unit * value.
struct dial_scale
{
	double lo = 0, hi = 0;
	double deg_per_unit = 1;
	double zero_deg = 0;

	double clamp(double v) const;
	double angle_of(double v) const { return zero_deg + deg_per_unit * clamp(v); }
};

/// A picture drawn unrotated with its top-left corner at (x, y); its size makes its click
/// rectangle.
class fixed_tex
{
public:
	void set(const std::string& name, int x_, int y_);
	void draw() const;
	/// Whether (mx, my) lies in [x - margin, x + w + margin) x [y - margin, y + h + margin).
	bool contains(int mx, int my, int margin = 0) const;
	int width() const;
	int height() const;

	std::unique_ptr<texture> tex;
	int x = 0, y = 0;
};

/// A pointer (or dial disc) turning about a fixed screen point; the station turns a value
/// into its angle (see dial_scale::angle_of).
class pointer_dial
{
public:
	/// Loads the picture; see user_display::rotat_tex::set.
	void set(const std::string& name, int left, int top, int centerx, int centery)
	{
		pic.set(name, left, top, centerx, centery);
	}
	/// Draws at an angle (degrees, clockwise).
	void draw_at(double angle_deg) const { pic.draw(angle_deg); }
	/// Whether (mx, my) lies on the unrotated picture, widened by a margin.
	bool contains(int mx, int my, int margin = 0) const;

	user_display::rotat_tex pic;
};

/// A knob's turn: its angle in degrees (kept by the station, not by the pictures, so that it
/// survives leave and enter) between two stops, or round and round through [lo, hi) when it
/// wraps.
struct knob_turn
{
	float angle = 0;
	float lo = 0, hi = 360;
	bool wraps = false;

	/// Mouse motion turns the knob by xrel * 0.703125 degrees (256 units are half a turn),
	/// stopped at lo and hi or wrapped into [lo, hi); returns the new angle.
	float turn(int xrel);
	/// Degrees per unit of horizontal mouse motion.
	static constexpr float deg_per_unit = 0.703125f;
};

/// A knob drawn from a strip of six 192 x 192 frames, each turned 7.5 degrees further; the
/// frame follows the knob's angle and repeats every 45 degrees.
class knob
{
public:
	static constexpr unsigned nr_frames = 6;
	static constexpr unsigned frame_size = 192;
	static constexpr float deg_per_frame = 7.5f;

	/// Cuts the frames out of images/<name> (at least 192 x 1152).
	void set_strip(const std::string& name, int left_, int top_);
	void draw(float angle_deg) const;
	/// How an angle between two frames picks one: the nearer frame, or the one below.
	enum rounding { nearest, truncated };
	/// The frame shown at an angle.
	static unsigned frame_of(float angle_deg, rounding r = nearest);
	/// Whether (mx, my) lies on the frame's picture (no margin).
	bool contains(int mx, int my) const;

	std::vector<std::unique_ptr<texture>> frames;
	int left = 0, top = 0;
};

/// A switch: one picture per position, all at the same place; its click rectangle is the
/// first picture's, widened by a margin.
class switch_pics
{
public:
	/// Loads one picture per name, all at (x, y).
	void set(const std::vector<std::string>& names, int x, int y);
	/// Draws the picture of position `state` (clamped to the last position).
	void draw(unsigned state) const;
	bool contains(int mx, int my, int margin) const { return !pos.empty() && pos[0].contains(mx, my, margin); }
	const fixed_tex& first() const { return pos.at(0); }

	std::vector<fixed_tex> pos;
};

/// A lamp: its lit picture, drawn only while lit; the dark lamp is part of the panel.
class lamp
{
public:
	void set(const std::string& name, int x, int y) { lit.set(name, x, y); }
	void draw(bool on) const
	{
		if (on)
			lit.draw();
	}
	bool contains(int mx, int my) const { return lit.contains(mx, my); }

	fixed_tex lit;
};
