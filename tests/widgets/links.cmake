# The widget tests draw with the render tests' shared display, test font and picture writers:
# their sources join this folder's helpers (this file is read where the helper list is made).
list(APPEND helpers
    "${CMAKE_CURRENT_SOURCE_DIR}/render/display_fixture.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/render/font_fixture.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/render/picture_fixture.cpp")
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
list(APPEND extra PNG::PNG JPEG::JPEG)
