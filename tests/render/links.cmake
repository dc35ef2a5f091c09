# The picture tests write their PNG and JPEG fixtures themselves.
# The picture-size test mends a PNG header's checksum with zlib.
find_package(ZLIB REQUIRED)
list(APPEND extra ${KELVANE_TEST_PICTURE_LIBRARIES} ZLIB::ZLIB)
