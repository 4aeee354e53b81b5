# Builds the Debian package in a build folder of its own, configured once for a release
# (hardened, without tests) and rebuilt as sources change:
# cmake -DSOURCE_DIR=… -DBUILD_DIR=… -P MakePackage.cmake
# The package's path is written to BUILD_DIR/package-file.txt.
if(NOT EXISTS "${BUILD_DIR}/CMakeCache.txt")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_INSTALL_PREFIX=/usr -DTAVRELO_FFMPEG=/usr/bin/ffmpeg
            -DTAVRELO_FFPROBE=/usr/bin/ffprobe -DTAVRELO_HARDENING=ON
            -DTAVRELO_BUILD_TESTS=OFF -DTAVRELO_BUILD_BENCH=OFF
    RESULT_VARIABLE Result OUTPUT_QUIET)
  if(NOT Result EQUAL 0)
    file(REMOVE "${BUILD_DIR}/CMakeCache.txt")
    message(FATAL_ERROR "configuring the package build failed: ${Result}")
  endif()
endif()
cmake_host_system_information(RESULT Cores QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" -j${Cores} RESULT_VARIABLE Result)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "building the package's program failed: ${Result}")
endif()
get_filename_component(CMakeTools "${CMAKE_COMMAND}" DIRECTORY)
execute_process(COMMAND "${CMakeTools}/cpack" -G DEB WORKING_DIRECTORY "${BUILD_DIR}" RESULT_VARIABLE Result OUTPUT_VARIABLE Output
                ERROR_VARIABLE Output)
string(REGEX MATCH "package: ([^\n]*\\.deb) generated" Found "${Output}")
if(NOT Result EQUAL 0 OR NOT Found)
  message(FATAL_ERROR "cpack failed: ${Result}\n${Output}")
endif()
file(WRITE "${BUILD_DIR}/package-file.txt" "${CMAKE_MATCH_1}")
message(STATUS "package: ${CMAKE_MATCH_1}")
