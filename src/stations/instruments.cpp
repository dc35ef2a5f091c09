/*
 * Implements the instrument helpers: loading from the data directory, angle reduction through the
 * angle type, and each instrument's clamping, hit-testing, knob turning and frame choice. Every
 * draw and contains here does nothing, or answers false, when its picture is not loaded.
 */
#include "stations/instruments.h"

#include "foundation/datadirs.h"
#include "math/angle.h"
#include "render/image.h"
#include "render/sdl_image.h"

#include <algorithm>
#include <cmath>

std::string light_prefix(const std::string& base, bool is_day, const char* day, const char* red)
{
	return base + (is_day ? day : red);
}

std::unique_ptr<texture> load_station_texture(const std::string& name)
{
	return user_display::rotat_tex::load(name);
}

std::unique_ptr<image> load_station_image(const std::string& name)
{
	return std::make_unique<image>(get_data_dir() + "images/" + name);
}

double turn_deg(double v)
{
	return angle(v).value();
}

double half_turn_deg(double v)
{
	return angle(v).value_signed();
}

double dial_scale::clamp(double v) const
{
	// A value that is no number stands at the scale's start rather than anywhere.
	if (std::isnan(v))
		return lo;
	return std::clamp(v, lo, hi);
}

void fixed_tex::set(const std::string& name, int x_, int y_)
{
	tex = load_station_texture(name);
	x = x_;
	y = y_;
}

void fixed_tex::draw() const
{
	if (tex)
		tex->draw(x, y);
}

bool fixed_tex::contains(int mx, int my, int margin) const
{
	return tex && mx >= x - margin && mx < x + width() + margin && my >= y - margin && my < y + height() + margin;
}

int fixed_tex::width() const
{
	return tex ? int(tex->get_width()) : 0;
}

int fixed_tex::height() const
{
	return tex ? int(tex->get_height()) : 0;
}

bool pointer_dial::contains(int mx, int my, int margin) const
{
	if (!pic.tex)
		return false;
	const int w = int(pic.tex->get_width()), h = int(pic.tex->get_height());
	return mx >= pic.left - margin && mx < pic.left + w + margin && my >= pic.top - margin &&
	       my < pic.top + h + margin;
}

float knob_turn::turn(int xrel)
{
	const float a = angle + float(xrel) * deg_per_unit;
	if (!wraps) {
		angle = std::clamp(a, lo, hi);
		return angle;
	}
	const float span = hi - lo;
	// Example: lo 0, hi 360, angle 350 and xrel 20 give a = 364.0625; floor(364.0625 / 360) is 1,
	// so the angle becomes 4.0625.
	angle = a - std::floor((a - lo) / span) * span;
	// A tiny step below lo rounds up to a full hi.
	if (angle >= hi)
		angle = lo;
	return angle;
}

void knob::set_strip(const std::string& name, int left_, int top_)
{
	// Frame k is cut at row k * 192 of the strip. The frames are built in a local vector, so the
	// old frames are replaced only after all six are cut.
	const sdl_image strip(get_data_dir() + "images/" + name);
	std::vector<std::unique_ptr<texture>> cut;
	for (unsigned k = 0; k < nr_frames; ++k)
		cut.push_back(std::make_unique<texture>(strip, 0, k * frame_size, frame_size, frame_size, texture::NEAREST,
							texture::REPEAT));
	frames = std::move(cut);
	left = left_;
	top = top_;
}

unsigned knob::frame_of(float angle_deg, rounding r)
{
	// Example: 20 degrees gives 20 / 7.5 = 2.67, and adding 0.5 truncates to frame 3; truncated
	// rounding gives frame 2. At 44 degrees, 5.87 + 0.5 truncates to 6, which the modulo turns
	// back into frame 0.
	const float w = angle_deg - 360.0f * std::floor(angle_deg / 360.0f);
	// A tiny negative angle rounds w up to 360: that is frame 0 of the next turn.
	return unsigned(std::trunc(w / deg_per_frame + (r == nearest ? 0.5f : 0.0f))) % nr_frames;
}

void knob::draw(float angle_deg) const
{
	// Nothing is drawn unless all six frames were cut, since frame_of may pick any of them.
	if (frames.size() == nr_frames)
		frames[frame_of(angle_deg)]->draw(left, top);
}

bool knob::contains(int mx, int my) const
{
	if (frames.empty())
		return false;
	return mx >= left && mx < left + int(frames[0]->get_width()) && my >= top && my < top + int(frames[0]->get_height());
}

void switch_pics::set(const std::vector<std::string>& names, int x, int y)
{
	// The pictures are loaded into a fresh vector, so the positions are replaced only once every
	// name has been set.
	std::vector<fixed_tex> loaded(names.size());
	for (std::size_t i = 0; i < names.size(); ++i)
		loaded[i].set(names[i], x, y);
	pos = std::move(loaded);
}

void switch_pics::draw(unsigned state) const
{
	if (!pos.empty())
		pos[std::min<std::size_t>(state, pos.size() - 1)].draw();
}
