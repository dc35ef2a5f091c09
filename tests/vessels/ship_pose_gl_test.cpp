// Ships of one type share one model; each is drawn with its own propellers and rudder.
#include "vessels/ship.h"

#include "render/display_fixture.h"
#include "render/picture_fixture.h"

#include "foundation/datadirs.h"
#include "foundation/xml.h"
#include "resources/global_data.h"
#include "resources/model.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

// Named, not anonymous: the test files of a program may be compiled as one.
namespace ship_pose_gl_test {

class ship_pose : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		data_file_handler::create_instance(new data_file_handler());
	}

	void TearDown() override
	{
		ships.clear();
		global_data::create_instance(nullptr);
		data_file_handler::create_instance(nullptr);
		gl_test::TearDown();
	}

	ship& add(const char* name)
	{
		xml_doc doc(data_file_handler::instance().get_filename(name));
		doc.load();
		ships.push_back(std::make_unique<ship>(gm, doc.first_child()));
		ships.back()->set_skin_layout(model::default_layout);
		return *ships.back();
	}

	test_game gm;
	std::vector<std::unique_ptr<ship>> ships;
};

TEST_F(ship_pose, ships_of_one_type_are_drawn_each_with_its_own_propellers_and_rudder)
{
	// Two destroyers on one model: the first runs at flank speed with full rudder, the
	// second, stepped after it, lies stopped with its rudder amidships.
	ship& turning = add("destroyer_tribal");
	ship& lying = add("destroyer_tribal");
	ASSERT_EQ(&turning.get_model(), &lying.get_model());
	turning.set_throttle(ship::aheadflank);
	turning.set_rudder(2);
	for (int i = 0; i < 40; ++i) {
		gm.set_time(gm.get_time() + 0.05);
		turning.simulate(0.05);
		lying.simulate(0.05);
	}
	ASSERT_GT(std::abs(turning.get_rudder_pos()), 10.0);

	const model& m = turning.get_model();
	const model::object* rudder = m.scene.find("rudder_1");
	const model::object* screw = m.scene.find("propeller_1");
	ASSERT_NE(nullptr, rudder);
	ASSERT_NE(nullptr, screw);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	turning.display();
	EXPECT_FLOAT_EQ(float(turning.get_rudder_pos()), rudder->rotat_angle) << "its own rudder";
	EXPECT_NE(0.0f, screw->rotat_angle) << "its screws turn";
	lying.display();
	EXPECT_EQ(0.0f, rudder->rotat_angle) << "the stopped one's rudder lies amidships";
	EXPECT_EQ(0.0f, screw->rotat_angle);
	turning.display_mirror_clip();
	EXPECT_FLOAT_EQ(float(turning.get_rudder_pos()), rudder->rotat_angle) << "in the mirror too";

	// Both seen from astern, the turning one to port: its rudder stands across, the other's
	// in line. The picture goes to "screenshots/ship_pose.png" below the working folder.
	glViewport(0, 0, display_fixture::window_w, display_fixture::window_h);
	glClearColor(0.1f, 0.2f, 0.3f, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glEnable(GL_DEPTH_TEST);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(-16, 16, -12, 12, -300, 300);
	glMatrixMode(GL_MODELVIEW);
	for (const ship* s : {&turning, &lying}) {
		glLoadIdentity();
		glTranslatef(s == &turning ? -7.0f : 7.0f, 2.0f, 0.0f);
		// Looking forward from astern: the ship's bow away from the viewer, up stays up.
		glRotatef(-90.0f, 1, 0, 0);
		s->display();
	}
	glDisable(GL_DEPTH_TEST);
	const unsigned w = display_fixture::window_w, h = display_fixture::window_h;
	std::vector<uint8_t> px(std::size_t(w) * h * 3), rows(px.size());
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, int(w), int(h), GL_RGB, GL_UNSIGNED_BYTE, px.data());
	for (unsigned y = 0; y < h; ++y)
		std::copy_n(&px[std::size_t(h - 1 - y) * w * 3], w * 3, &rows[std::size_t(y) * w * 3]);
	std::filesystem::create_directories("screenshots");
	picture_fixture::write_png("screenshots/ship_pose.png", w, h, picture_fixture::png_kind::rgb, rows);
}

}
