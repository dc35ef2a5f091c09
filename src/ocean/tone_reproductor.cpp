#include "ocean/tone_reproductor.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float pi_f = std::numbers::pi_v<float>;
/// cd/m^2 to the lambert units of the model's fits.
constexpr float to_lambert = pi_f * 0.0001f;
/// Below this log10 luminance the eye's rods begin to take over from its cones.
constexpr float mesopic_limit = 0.6f;
/// At and below this log10 luminance only the rods see.
constexpr float scotopic_limit = -2.0f;

}

tone_reproductor::tone_reproductor()
{
	set_display_adaptation_luminance(Lda);
	set_world_adaptation_luminance(Lwa);
}

tone_reproductor::~tone_reproductor() = default;

void tone_reproductor::adaptation(float l, float& alpha, float& beta)
{
	const float lg = std::log10(l);
	alpha = 0.4f * lg + 1.519f;
	beta = -0.4f * lg * lg + 0.218f * lg + 6.1642f;
}

void tone_reproductor::set_display_adaptation_luminance(float lda)
{
	Lda = lda;
	adaptation(lda, alpha_rd, beta_rd);
	update_terms();
}

void tone_reproductor::set_world_adaptation_luminance(float lwa)
{
	Lwa = lwa;
	adaptation(lwa, alpha_rw, beta_rw);
	update_terms();
}

void tone_reproductor::update_terms()
{
	alpha_ratio = alpha_rw / alpha_rd;
	term2 = std::pow(10.0f, (beta_rw - beta_rd) / alpha_rd) / to_lambert;
}

void tone_reproductor::xyY_to_RGB(float* c) const
{
	float x = c[0], y = c[1];
	// A luminance can't be negative; treating one as darkness keeps NaN out of the colours.
	float Y = c[2] > 0.0f ? c[2] : 0.0f;

	const float l = std::log10(Y);
	if (l < mesopic_limit) {
		float s = 0.0f;
		if (l > scotopic_limit) {
			const float o = (l - scotopic_limit) / (mesopic_limit - scotopic_limit);
			s = 3.0f * o * o - 2.0f * o * o * o;
		}
		x = (1.0f - s) * night_x + s * x;
		y = (1.0f - s) * night_y + s * y;
		Y = 0.4468f * (1.0f - s) * Y * (1.33f * (1.0f + y / x + x * (1.0f - x - y)) - 1.68f) + s * Y;
	}

	const float world = std::pow(float(Y * to_lambert), alpha_ratio);
	Y = std::pow(world * term2 / max_display_luminance, 1.0f / gamma);

	if (!(y > 0.0f)) {	// no light at a chromaticity without green: black, not NaN
		c[0] = c[1] = c[2] = 0.0f;
		return;
	}
	const float X = x * Y / y;
	const float Z = (1.0f - x - y) * Y / y;
	// XYZ to linear RGB of the ITU-R BT.709 primaries, white point D65
	c[0] = 3.240479f * X - 1.53715f * Y - 0.498535f * Z;
	c[1] = -0.969256f * X + 1.875992f * Y + 0.041556f * Z;
	c[2] = 0.055648f * X - 0.204043f * Y + 1.057311f * Z;
}
