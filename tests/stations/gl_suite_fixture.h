// What a station GL test suite sets up once and takes down at its end: the shared display,
// the global data (fonts and caches), the data file handler, English texts and the
// "screenshots" folder in the test's working folder.
#pragma once

namespace station_fixture {

void set_up_gl_suite();
void tear_down_gl_suite();

}
