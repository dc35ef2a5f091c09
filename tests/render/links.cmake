# The picture tests write their PNG and JPEG fixtures themselves.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
# The picture-size test mends a PNG header's checksum with zlib.
find_package(ZLIB REQUIRED)
list(APPEND extra PNG::PNG JPEG::JPEG ZLIB::ZLIB)
