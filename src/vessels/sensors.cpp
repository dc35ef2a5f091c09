#include "vessels/sensors.h"

#include "math/rnd.h"
#include "ocean/particle.h"
#include "vessels/sea_object.h"
#include "vessels/submarine.h"
#include "world/game.h"

#include <cmath>

namespace {

// A submarine's own sensors depend on its diving state; null for every other carrier.
const submarine* as_submarine(const sea_object* o)
{
	return dynamic_cast<const submarine*>(o);
}

double horizontal_distance(const sea_object* a, const vector3t<double>& b)
{
	return a->get_pos().xy().distance(b.xy());
}

// Below this ratio of visible area (m^2) to distance (m) a lookout sees nothing.
constexpr double min_visible_area_per_metre = 0.05;
// Every particle shows at least this area (m^2) to a lookout.
constexpr double min_particle_area = 100.0;

// A target's visibility bounds, each moved outwards by about eight float steps: what a
// sensor decides from them alone must come out as from the reading itself, whatever
// rounding lies between the table and the reading.
sea_object::visibility_bounds surely_around(sea_object::visibility_bounds b)
{
	constexpr double margin = 0x1p-20;
	b.least -= std::abs(b.least) * margin;
	b.greatest += std::abs(b.greatest) * margin;
	return b;
}

}

sensor::sensor(double range_, double detection_cone_)
	: range(range_), bearing(0), detection_cone(detection_cone_)
{
}

double sensor::get_distance_factor(double d) const
{
	if (d > range)
		return 0.0;
	const double f = range / d;
	return f * f;
}

bool sensor::is_within_detection_cone(const vector2t<double>& relpos, const angle& observer_heading) const
{
	if (detection_cone >= 360.0)
		return true;
	const angle sensor_dir = bearing + observer_heading;
	const angle target_dir(relpos);
	const double e = (sensor_dir - target_dir).value_signed();
	return -detection_cone <= e && e <= detection_cone;
}

void sensor::auto_move_bearing(sensor_move_mode mode)
{
	if (detection_cone >= 360.0)
		return;
	bearing += angle(1.5 * detection_cone * move_direction);
	if (mode == sweep) {
		const double c = bearing.value();
		if (c > 90.0 && c < 180.0 && move_direction > 0)
			move_direction = -1;
		else if (c > 180.0 && c < 270.0 && move_direction < 0)
			move_direction = 1;
	}
}

float sensor::detection_threshold(int r)
{
	const int k = int(r / 32767.0 * 10.0);
	return 0.1f + 0.01f * float(k);
}

float sensor::random_threshold()
{
	return detection_threshold(rand15());
}

// ---- lookout

lookout_sensor::lookout_sensor(lookout_type)
	: sensor(0.0, 360.0)
{
}

bool lookout_sensor::is_detected(const game* gm, const sea_object* observer, const sea_object* target) const
{
	const double d = horizontal_distance(observer, target->get_pos());
	if (!(d < gm->get_max_view_distance()))
		return false;
	if (d < 1.0)
		return true;
	// Most targets are seen, or missed, from whatever side they show: those need neither the
	// bearing nor the table.
	const sea_object::visibility_bounds b = surely_around(target->surface_visibility_bounds());
	if (b.known) {
		if (b.least / d >= min_visible_area_per_metre)
			return true;
		if (b.greatest / d < min_visible_area_per_metre)
			return false;
	}
	return target->surface_visibility(observer->get_pos().xy()) / d >= min_visible_area_per_metre;
}

bool lookout_sensor::is_detected(const game* gm, const sea_object* observer, const particle* target) const
{
	const double d = horizontal_distance(observer, target->get_pos());
	if (!(d < gm->get_max_view_distance()))
		return false;
	if (d < 1.0)
		return true;
	const double area = std::max(min_particle_area, target->get_width() * target->get_height());
	return area / d >= min_visible_area_per_metre;
}

// ---- passive sonar

passive_sonar_sensor::passive_sonar_sensor(passive_sonar_type type)
	: sensor(0.0, 360.0)
{
	init(type);
}

void passive_sonar_sensor::init(passive_sonar_type type)
{
	switch (type) {
	case all_round:
		set_range(9500);
		break;
	case narrow_beam:
		set_range(1000);
		set_detection_cone(20);
		break;
	case wide_beam:
		set_range(1500);
		set_detection_cone(40);
		break;
	default:
		break;
	}
}

bool passive_sonar_sensor::is_detected(const game* gm, const sea_object* observer, const sea_object* target) const
{
	double strength = 0;
	return is_detected(strength, gm, observer, target);
}

bool passive_sonar_sensor::is_detected(double& strength, const game*, const sea_object* observer,
				       const sea_object* target) const
{
	strength = 0;
	return is_operational(observer) && hears(strength, observer, target);
}

bool passive_sonar_sensor::is_operational(const sea_object* observer) const
{
	// A surfaced boat's hydrophones hear nothing over the noise of the sea around the hull.
	const submarine* sub = as_submarine(observer);
	return !(sub && !sub->is_submerged());
}

bool passive_sonar_sensor::detects(const game*, const sea_object* observer, const sea_object* target) const
{
	double strength = 0;
	return hears(strength, observer, target);
}

bool passive_sonar_sensor::hears(double& strength, const sea_object* observer, const sea_object* target) const
{
	const vector2t<double> r = target->get_engine_noise_source() - observer->get_pos().xy();
	if (!is_within_detection_cone(r, observer->get_heading()))
		return false;
	const double f = get_distance_factor(r.length());
	strength = target->get_noise_factor() * (1.0 - observer->get_noise_factor()) * f;
	return strength > random_threshold();
}

// ---- active sensors

active_sensor::active_sensor(double range)
	: sensor(range, 360.0)
{
}

double active_sensor::get_distance_factor(double d) const
{
	if (d > get_range())
		return 0.0;
	const double f = get_range() / d;
	return f * f * f * f;
}

radar_sensor::radar_sensor(radar_type type)
	: active_sensor(0.0)
{
	init(type);
}

void radar_sensor::init(radar_type type)
{
	switch (type) {
	case radar_british_type_271:
	case radar_british_type_272:
	case radar_british_type_273:
		set_range(18520);
		break;
	case radar_british_type_277:
		set_range(46300);
		break;
	case radar_german_fumo_29:
		set_range(7500);
		set_detection_cone(20);
		break;
	case radar_german_fumo_30:
		set_range(7000);
		set_detection_cone(60);
		break;
	case radar_german_fumo_61:
	case radar_german_fumo_64:
		set_range(7000);
		break;
	case radar_german_fumo_391:
		set_range(10000);
		break;
	default:
		break;
	}
}

bool radar_sensor::is_detected(const game* gm, const sea_object* observer, const sea_object* target) const
{
	return target && is_operational(observer) && detects(gm, observer, target);
}

bool radar_sensor::is_operational(const sea_object* observer) const
{
	// The aerial of a submerged boat is under water.
	const submarine* sub = as_submarine(observer);
	return !(sub && sub->is_submerged());
}

bool radar_sensor::detects(const game*, const sea_object* observer, const sea_object* target) const
{
	const vector2t<double> r = target->get_pos().xy() - observer->get_pos().xy();
	if (!is_within_detection_cone(r, observer->get_heading()))
		return false;
	const double f = get_distance_factor(r.length());
	const auto echo = [&] { return double(float(target->surface_visibility(observer->get_pos().xy()))) * f; };
	// Beyond the range, and for most targets within it, the echo is below or above the
	// threshold from whatever side the target shows: no bearing and no table then. The
	// threshold is drawn all the same, as every detection after this one depends on it.
	const sea_object::visibility_bounds b = surely_around(target->surface_visibility_bounds());
	if (b.known && std::isfinite(f) && f >= 0.0) {
		const float threshold = random_threshold();
		if (double(float(b.least)) * f > threshold)
			return true;
		if (double(float(b.greatest)) * f <= threshold)
			return false;
		return echo() > threshold;
	}
	const double value = echo();
	return value > random_threshold();
}

active_sonar_sensor::active_sonar_sensor(active_sonar_type type)
	: active_sensor(0.0)
{
	init(type);
}

void active_sonar_sensor::init(active_sonar_type type)
{
	if (type == active_sonar_standard) {
		set_range(1500);
		set_detection_cone(15);
	}
}

bool active_sonar_sensor::is_detected(const game* gm, const sea_object* observer, const sea_object* target) const
{
	const submarine* own = as_submarine(observer);
	if (own && !own->is_submerged())
		return false;
	const submarine* sub = as_submarine(target);
	if (!sub || !sub->is_submerged())
		return false;
	const vector2t<double> r = target->get_pos().xy() - observer->get_pos().xy();
	if (!is_within_detection_cone(r, observer->get_heading()))
		return false;
	const double value = get_distance_factor(r.length()) *
			     double(float(sub->sonar_visibility(observer->get_pos().xy()))) *
			     (1.0 - observer->get_noise_factor()) * gm->get_depth_factor(target->get_pos());
	return value > random_threshold();
}
