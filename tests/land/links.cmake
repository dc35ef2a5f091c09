# The window tests draw on the render tests' shared display; every test program may write
# picture files with the render tests' picture writers (map pictures, saved views). The
# encoder test uses the asset tools' DXT encoder, which the terrain textures are made with.
list(APPEND helpers "${CMAKE_SOURCE_DIR}/tests/render/picture_fixture.cpp")
if(gl)
  list(APPEND gl "${CMAKE_SOURCE_DIR}/tests/render/display_fixture.cpp")
endif()
list(APPEND extra ${KELVANE_TEST_PICTURE_LIBRARIES})
if(TARGET assetkit)
  list(APPEND extra assetkit)
endif()
