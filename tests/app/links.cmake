# This folder's own code is kelvane_app (the program without its entry); the GL test starts
# the built program itself and learns its path from KELVANE_PROGRAM.
set(extra kelvane_render kelvane_foundation kelvane_math)
if(TARGET kelvane AND NOT TARGET kelvane_program_path)
  add_library(kelvane_program_path INTERFACE)
  target_compile_definitions(kelvane_program_path INTERFACE KELVANE_PROGRAM="$<TARGET_FILE:kelvane>")
  add_dependencies(kelvane_program_path kelvane)
endif()
if(TARGET kelvane_program_path)
  list(APPEND extra kelvane_program_path)
endif()
