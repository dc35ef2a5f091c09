# The scene's window test builds a whole game with water, sky, terrain and ships on the page
# in tests/support, draws on the render tests' shared display and saves its pictures with
# their picture writer.
list(APPEND extra kelvane_land kelvane_ocean kelvane_vessels)
# The scene page draws with the interface's free view.
list(APPEND extra kelvane_interface)
# The buoyancy test floats the convoy ships of the vessels' tests.
list(APPEND pure "${CMAKE_SOURCE_DIR}/tests/vessels/ship_fixture.cpp")
if(gl)
  # The strike tests float the convoy ships of the vessels' tests too.
  list(APPEND gl "${CMAKE_SOURCE_DIR}/tests/vessels/ship_fixture.cpp")
  list(APPEND gl "${CMAKE_SOURCE_DIR}/tests/support/scene_page.cpp"
                 "${CMAKE_SOURCE_DIR}/tests/render/display_fixture.cpp"
                 "${CMAKE_SOURCE_DIR}/tests/render/picture_fixture.cpp")
  find_package(PNG REQUIRED)
  find_package(JPEG REQUIRED)
  list(APPEND extra PNG::PNG JPEG::JPEG)
endif()
# The convoy and AI tests save their plan views with the render tests' picture writer.
list(APPEND pure "${CMAKE_SOURCE_DIR}/tests/render/picture_fixture.cpp")
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
list(APPEND extra PNG::PNG JPEG::JPEG)
