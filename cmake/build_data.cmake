# cmake -DSOURCE=<source> -DBUILD=<build folder> -DOPTIONS=<configure options> -P build_data.cmake
# Configures the data build folder the first time and brings its data directory up to date.
if(NOT EXISTS "${BUILD}/CMakeCache.txt")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BUILD}" ${OPTIONS}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD}" --target kelvane_data
                COMMAND_ERROR_IS_FATAL ANY)
