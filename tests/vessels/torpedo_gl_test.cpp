// Torpedoes as the game builds them: from their specification files found through the object
// index, on the G7 model from the model cache, floating by their model's voxels.
#include "vessels/torpedo.h"

#include "render/display_fixture.h"

#include "foundation/datadirs.h"
#include "foundation/xml.h"
#include "resources/global_data.h"
#include "resources/model.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

// Named, not anonymous: the test files of a program may be compiled as one.
namespace torpedo_gl_test {

class torpedo_model : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		data_file_handler::create_instance(new data_file_handler());
		gm.set_equipment_date(date(1944, 1, 1));
	}

	void TearDown() override
	{
		global_data::create_instance(nullptr);
		data_file_handler::create_instance(nullptr);
		gl_test::TearDown();
	}

	class dated_game : public test_game
	{
	public:
		void set_equipment_date(const date& d) { equipment_date = d; }
	} gm;
};

TEST_F(torpedo_model, a_torpedo_on_its_model_weighs_its_water_and_holds_its_depth_and_course)
{
	for (const char* name : {"TI", "TV"}) {
		SCOPED_TRACE(name);
		xml_doc doc(data_file_handler::instance().get_filename(name));
		doc.load();
		torpedo t(gm, doc.first_child(), torpedo::setup());
		const model& m = t.get_model();
		EXPECT_NEAR(1000.0 * m.get_base_mesh().volume, t.get_mass(), 1e-6) << "the water it displaces";
		EXPECT_GT(t.get_mass(), 1300.0) << "about the historical weight of the G7";
		EXPECT_LT(t.get_mass(), 1700.0);
		EXPECT_EQ(7.0f, t.get_length());
		EXPECT_GT(t.get_turn_drag_area(), 2.0);

		t.launch(vector3t<double>(0, 0, -3), angle(135));
		for (int i = 0; i < 400; ++i)
			t.simulate(0.05);
		EXPECT_TRUE(t.is_alive());
		EXPECT_NEAR(3.0, t.get_depth(), 1.0) << "neither floats up nor sinks";
		EXPECT_NEAR(0.0, t.get_heading().diff(angle(135)), 1.0);
		EXPECT_NEAR(t.get_torp_speed(), t.get_speed(), 0.1);
		EXPECT_NEAR(20 * t.get_torp_speed(), t.get_run_length(), 2.0);
	}
}

} // namespace torpedo_gl_test
