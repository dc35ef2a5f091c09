# The picture tests write their PNG and JPEG fixtures themselves.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
list(APPEND extra PNG::PNG JPEG::JPEG)
