# The window tests draw on the render tests' shared display and save their views as PNG
# pictures with the render tests' picture writer; the encoder test uses the asset tools'
# DXT encoder, which the terrain textures are made with.
if(gl)
  list(APPEND gl "${CMAKE_SOURCE_DIR}/tests/render/display_fixture.cpp"
                 "${CMAKE_SOURCE_DIR}/tests/render/picture_fixture.cpp")
  find_package(PNG REQUIRED)
  find_package(JPEG REQUIRED)
  list(APPEND extra PNG::PNG JPEG::JPEG)
endif()
if(TARGET assetkit)
  list(APPEND extra assetkit)
endif()
