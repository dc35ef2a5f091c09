# The window tests draw on the render tests' shared display and save their scenes as PNG
# pictures with the render tests' picture writer.
if(gl)
  list(APPEND gl "${CMAKE_SOURCE_DIR}/tests/render/display_fixture.cpp"
                 "${CMAKE_SOURCE_DIR}/tests/render/picture_fixture.cpp")
  find_package(PNG REQUIRED)
  find_package(JPEG REQUIRED)
  list(APPEND extra PNG::PNG JPEG::JPEG)
endif()
# The water test checks the game's water height; the particle tests run in a test game.
list(APPEND extra kelvane_world)
