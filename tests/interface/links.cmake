# The interface tests draw on the render tests' shared display with the widget tests' theme,
# events and picture writer. Helpers join every program of this folder, so the fixtures of
# this folder that open the display link in the pure program too. The chart tests use the
# land tests' coast maps.
list(APPEND helpers
    "${CMAKE_SOURCE_DIR}/tests/land/coast_fixture.cpp"
    "${CMAKE_SOURCE_DIR}/tests/widgets/widget_fixture.cpp"
    "${CMAKE_SOURCE_DIR}/tests/render/display_fixture.cpp"
    "${CMAKE_SOURCE_DIR}/tests/render/font_fixture.cpp"
    "${CMAKE_SOURCE_DIR}/tests/render/picture_fixture.cpp")
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
list(APPEND extra PNG::PNG JPEG::JPEG)
# The free view's tests draw the convoy of the scene page (tests/support).
if(gl)
  list(APPEND gl "${CMAKE_SOURCE_DIR}/tests/support/scene_page.cpp")
endif()
