# The station tests draw on the render tests' shared display and push their mouse events
# through the widget tests' helpers.
list(APPEND helpers
    "${CMAKE_SOURCE_DIR}/tests/widgets/widget_fixture.cpp"
    "${CMAKE_SOURCE_DIR}/tests/render/display_fixture.cpp"
    "${CMAKE_SOURCE_DIR}/tests/render/font_fixture.cpp"
    "${CMAKE_SOURCE_DIR}/tests/render/picture_fixture.cpp")
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
list(APPEND extra PNG::PNG JPEG::JPEG)
# The lookout views' window tests draw the convoy of the scene page (tests/support).
if(gl)
  list(APPEND gl "${CMAKE_SOURCE_DIR}/tests/support/scene_page.cpp")
endif()
