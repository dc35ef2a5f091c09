# This folder's own code is kelvane_app (the program without its entry). The window tests
# draw with the render tests' shared display and picture writer, and the program tests start
# the built program itself (its path is KELVANE_PROGRAM) and drive it through the X server's
# test extension.
set(extra kelvane_render kelvane_foundation kelvane_math)
list(APPEND helpers ${KELVANE_TEST_SCREEN_FIXTURES})
find_package(X11 REQUIRED)
list(APPEND extra ${KELVANE_TEST_PICTURE_LIBRARIES} X11::X11 X11::Xtst)
if(TARGET kelvane AND NOT TARGET kelvane_program_path)
  add_library(kelvane_program_path INTERFACE)
  target_compile_definitions(kelvane_program_path INTERFACE KELVANE_PROGRAM="$<TARGET_FILE:kelvane>")
  add_dependencies(kelvane_program_path kelvane)
endif()
if(TARGET kelvane_program_path)
  list(APPEND extra kelvane_program_path)
endif()
