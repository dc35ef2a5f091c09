// A view of one 3D model (owned) that the user turns by dragging with the left button, moves
// with the right button and zooms with the wheel. It draws in its own perspective over the
// whole 2D area, clearing only the depth buffer, so the model lies over what was drawn
// before. The light position and colour may be set right after construction.
#pragma once

#include "widgets/widget.h"

#include <memory>

class model;

class widget_3dview : public widget
{
public:
	/// Takes over m (may be null); the viewing distance follows the model's size.
	widget_3dview(int x, int y, int w, int h, std::unique_ptr<model> m, color bg, widget* parent = nullptr);
	/// Also reads "bg_color" as three decimal components "r g b" (blanks or commas between).
	widget_3dview(const xml_elem& elem, widget* parent = nullptr);
	~widget_3dview() override;

	/// Nothing without a model. Leaves 2D mode for the model and enters it again; light 0
	/// is left set up for the view.
	void draw() const override;
	/// Wheel up moves the camera 2 units away, wheel down 2 units closer.
	void on_wheel(int code) override;
	/// Left button: turns (half a degree per unit); right button: moves (0.1 per unit).
	void on_drag(int x, int y, int rx, int ry, int mask) override;

	/// Deletes the old model and shows m, at a distance that follows its size.
	void set_model(std::unique_ptr<model> m);
	const model* get_model() const { return shown_model.get(); }
	float get_distance() const { return distance; }
	double get_z_angle() const { return z_angle; }
	double get_x_angle() const { return x_angle; }
	vector2t<float> get_translation() const { return translation; }

	/// The colour the view stands for; it does not paint it (the model lies over the
	/// screen's own picture, and the clear colour stays the screen's).
	color background_color;
	/// Homogeneous, w = 0 for a direction; given in eye space.
	float light_position[4] = {0, 0, 1, 0};
	color light_color = color(255, 255, 255, 255);

protected:
	/// The distance at which a model of that size fills the view, 100 without one.
	static float distance_for(const model* m);

	std::unique_ptr<model> shown_model;
	double z_angle = 90;        ///< degrees
	double x_angle = 0;         ///< degrees
	vector2t<float> translation;
	float distance;
};
