// The control room's gauges: compass, bow and stern planes, depth, speed, rudder and the
// engine telegraph over one picture of the control room. A click on the compass, the depth
// gauge, a planes gauge or the telegraph gives the boat its course, depth, planes or engine
// order. Every needle is cut from a full-screen sheet at its instrument's square and turns
// about the square's centre; values beyond a dial's last figure stop at it.
#pragma once

#include "interface/user_display.h"
#include "stations/instruments.h"

#include <array>
#include <memory>

class image;
class sdl_image;
class submarine;

class sub_gauges_display : public user_display
{
public:
	/// The instruments, in the order they are drawn.
	enum instrument : unsigned { compass, bow_planes, stern_planes, depth, speed, rudder, telegraph, nr_instruments };
	/// An instrument's square on the screen.
	struct rect
	{
		unsigned x, y, w, h;
		/// True when (mx, my) lies in the square, its right and lower edges excluded.
		bool is_over(int mx, int my) const;
		/// The bearing of (mx, my) from the centre (integer halves): 0 straight up, growing
		/// clockwise, -90 to 270; 0 for the centre itself.
		double get_angle(int mx, int my) const;
	};
	/// One needle or card: a texture cut from a rectangle of a picture, drawn at the same
	/// rectangle of the screen, turned about its centre; a click finds it by that rectangle.
	class indicator : public rect
	{
	public:
		indicator(const sdl_image& pic, unsigned x, unsigned y, unsigned w, unsigned h);
		void display(double angle_deg) const;

		std::unique_ptr<texture> tex;
	};
	static constexpr std::array<rect, nr_instruments> places = {{
		{87, 378, 338, 338},	// compass
		{563, 550, 148, 148},	// bow planes
		{795, 550, 148, 148},	// stern planes
		{391, 50, 270, 270},	// depth
		{782, 95, 132, 132},	// speed
		{681, 337, 152, 152},	// rudder
		{88, 93, 173, 173},	// telegraph
	}};

	explicit sub_gauges_display(user_interface& ui);
	~sub_gauges_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;
	using user_display::process_input;
	void enter(bool is_day) override;
	void leave() override;

	// Needle angles (degrees, as drawn) for the boat's values; each dial's scale stops them.
	static double compass_angle(double heading_deg) { return -heading_deg; }
	static double bow_planes_angle(double plane_deg);
	static double stern_planes_angle(double plane_deg);
	static double depth_angle(double depth_m);
	static double speed_angle(double speed_ms);
	static double rudder_angle(double rudder_deg);
	/// The telegraph needle's resting angle for an engine order.
	static int telegraph_target(int throttle);
	/// Moves the telegraph needle one degree toward the order's angle; returns the angle.
	int compute_throttle_angle(int throttle) const;
	int get_throttle_angle() const { return throttle_angle; }

	/// What a click orders: the instrument hit, and its value (course in degrees [0, 360),
	/// depth in whole metres, plane order -1..1, engine order code); `acts` false when the
	/// click orders nothing (outside the instruments, on speed or rudder, on a telegraph gap).
	struct click_order
	{
		bool acts = false;
		instrument on = nr_instruments;
		double value = 0;
	};
	/// heading_deg is the boat's heading, which turns the compass card (compass_angle).
	static click_order order_at(int mx, int my, double heading_deg);
	/// The instrument's needle while the screen is entered, else null.
	const indicator* get_indicator(instrument i) const { return needles[i].get(); }
	/// The order of a click at screen bearing a (0 up, clockwise, -90 to 270) on an
	/// instrument; the compass orders the course its card, turned for heading_deg, shows
	/// under the click.
	static click_order order_of_bearing(instrument on, double a, double heading_deg);
	/// Gives the boat the order.
	static void apply(submarine& sub, const click_order& order);

private:
	/// The order of a click on the first of the instruments' areas that holds it.
	static click_order order_over(const std::array<const rect*, nr_instruments>& areas, int mx, int my,
				      double heading_deg);

	std::unique_ptr<image> background;
	std::array<std::unique_ptr<indicator>, nr_instruments> needles;
	// The telegraph needle follows the order a degree per drawn frame.
	mutable int throttle_angle = 0;
};
