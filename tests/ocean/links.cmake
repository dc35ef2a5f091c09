# The window tests draw on the render tests' shared display and save their scenes as PNG
# pictures with the render tests' picture writer.
if(gl)
  list(APPEND gl ${KELVANE_TEST_DISPLAY_FIXTURES})
  list(APPEND extra ${KELVANE_TEST_PICTURE_LIBRARIES})
endif()
# The water test checks the game's water height; the particle tests run in a test game.
list(APPEND extra kelvane_world)
