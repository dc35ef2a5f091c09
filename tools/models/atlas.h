// Layout of the ships' paint textures, shared by the texture generator and the model
// generator. Every paint texture is an atlas: the upper band holds the paint seen from the
// side, indexed by height above the design waterline (which lies at z = 0 in every ship
// model), so that the boot-topping, the red bottom and the rust streaks fall on the right
// height of every hull; the lower band holds the deck or roof seen from above. Texture
// rows run top-down, v = 0 is the top row. Maps clamp at the edges, so u and v stay in [0, 1].
#pragma once

namespace atlas {

constexpr unsigned width = 512, height = 512;

/// The side band: v from side_v0 (z = side_top_m) to side_v1 (z = side_bottom_m).
constexpr double side_v0 = 0.0, side_v1 = 0.75;
constexpr double side_top_m = 30.0, side_bottom_m = -15.0;
/// The top band: v from top_v0 (port edge) to top_v1 (starboard edge).
constexpr double top_v0 = 0.78, top_v1 = 1.0;

/// v of a height above the waterline in the side band.
constexpr double side_v(double z_m)
{
	const double f = (side_top_m - z_m) / (side_top_m - side_bottom_m);
	return side_v0 + (side_v1 - side_v0) * (f < 0 ? 0 : (f > 1 ? 1 : f));
}

/// Height above the waterline of a row of the side band (row centre).
constexpr double side_z(unsigned row)
{
	const double v = (row + 0.5) / height;
	return side_top_m - (v - side_v0) / (side_v1 - side_v0) * (side_top_m - side_bottom_m);
}

/// The boot-topping: the dark band at the waterline, m above and below it.
constexpr double boot_top_m = 0.45;

}
