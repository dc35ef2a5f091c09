# The window tests draw into the display the render tests share.
include("${CMAKE_SOURCE_DIR}/tests/resources/links.cmake")
