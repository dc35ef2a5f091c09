# The GL tests draw into the display the render tests share (one window per test program) and
# write their texture and picture files with the render tests' picture writers.
if(NOT TARGET kelvane_test_display)
  add_library(kelvane_test_display STATIC ${KELVANE_TEST_DISPLAY_FIXTURES})
  target_include_directories(kelvane_test_display PUBLIC "${CMAKE_SOURCE_DIR}/tests"
      "${CMAKE_SOURCE_DIR}/tests/render")
  target_compile_definitions(kelvane_test_display PRIVATE KELVANE_TEST_DATA_DIR="${KELVANE_DATA_DIR}")
  target_link_libraries(kelvane_test_display PUBLIC kelvane_render GTest::gtest ${KELVANE_TEST_PICTURE_LIBRARIES})
endif()
list(APPEND extra kelvane_test_display)
