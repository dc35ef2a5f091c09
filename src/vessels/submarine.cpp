#include "vessels/submarine.h"

submarine::submarine(game& gm_, const xml_elem& spec)
	: ship(gm_, spec)
{
}

float submarine::sonar_visibility(const vector2t<double>& viewer) const
{
	// The echo needs water above the hull.
	const float d = float(get_depth());
	float f = 1.0f;
	if (d <= 2.0f)
		f = 0.0f;
	else if (d < 10.0f)
		f = (d - 2.0f) / 8.0f;
	return float(get_cross_section(viewer)) / 700.0f * f;
}
