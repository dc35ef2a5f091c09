# The widget tests draw with the render tests' shared display, test font and picture writers:
# their sources join this folder's helpers (this file is read where the helper list is made;
# its own widget fixture, listed twice then, is compiled once).
list(APPEND helpers ${KELVANE_TEST_SCREEN_FIXTURES})
list(APPEND extra ${KELVANE_TEST_PICTURE_LIBRARIES})
