# The data tests read the assembled data directory through SDL_image; they link no
# subsystem library ("kelvane_data" is the target that assembles the directory, not a
# library, so it must not be linked).
set(lib)
set(extra PkgConfig::SDL_IMAGE PkgConfig::SDL)
