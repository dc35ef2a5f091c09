# The data tests read the assembled data directory through SDL_image and the game's font
# metric reader. "kelvane_data" is the target that assembles the directory, not a library,
# so it must not be linked.
set(lib)
set(extra kelvane_render PkgConfig::SDL_IMAGE PkgConfig::SDL)
# The ship models are read with the game's model code, and their sheet is drawn on the
# display that the render and resources tests share.
list(APPEND extra kelvane_resources)
include("${CMAKE_SOURCE_DIR}/tests/resources/links.cmake")
