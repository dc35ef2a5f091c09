/*
 * Set-up must run before any test of the suite and tear-down after all of them; tear-down clears
 * the two singletons in reverse order of their creation.
 */
#include "gl_suite_fixture.h"

#include "foundation/datadirs.h"
#include "foundation/texts.h"
#include "render/display_fixture.h"
#include "resources/global_data.h"

#include <filesystem>

namespace station_fixture {

void set_up_gl_suite()
{
	display_fixture::display();
	global_data::create_instance(new global_data());
	init_global_data();
	data_file_handler::create_instance(new data_file_handler());
	texts::set_language("en");
	std::filesystem::create_directories("screenshots");
}

void tear_down_gl_suite()
{
	data_file_handler::create_instance(nullptr);
	global_data::create_instance(nullptr);
}

}
