// Tone mapping of sky luminances onto the display: the world is adapted to a bright
// daylight luminance, the display to a monitor's, and the mapping follows the Tumblin and
// Rushmeier model. Dim luminances (log10 Y below 0.6 cd/m^2) shift toward the blue of
// night vision, so a sky after dusk turns dark blue instead of dark orange.
#pragma once

class tone_reproductor
{
public:
	/// Display adapted to 50 cd/m^2, world to 40000 cd/m^2, maximum display luminance 100,
	/// gamma 2.3.
	tone_reproductor();
	virtual ~tone_reproductor();

	void set_display_adaptation_luminance(float lda);
	void set_world_adaptation_luminance(float lwa);

	/// Turns the three floats x, y (chromaticity) and Y (luminance in cd/m^2) in place into
	/// linear red, green and blue (not clamped).
	void xyY_to_RGB(float* c) const;

	float get_display_adaptation_luminance() const { return Lda; }
	float get_world_adaptation_luminance() const { return Lwa; }

	/// Chromaticity that dim light takes on: the eye's rods see no colour but a blue tint.
	static constexpr float night_x = 0.25f;
	static constexpr float night_y = 0.25f;

private:
	float Lda = 50.0f;
	float Lwa = 40000.0f;
	float max_display_luminance = 100.0f;
	float gamma = 2.3f;
	float alpha_rd = 0, beta_rd = 0;
	float alpha_rw = 0, beta_rw = 0;
	float alpha_ratio = 0;
	float term2 = 0;

	/// The exponent and offset of the model for an adaptation luminance.
	static void adaptation(float l, float& alpha, float& beta);
	void update_terms();
};
