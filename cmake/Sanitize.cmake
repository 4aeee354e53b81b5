# A build of its own for the whole suite under AddressSanitizer and UBSan: every fault stops
# the program (no recovery), and leaks are checked at exit. The suppressions and the options
# the suites run with come from tests/sanitize/.
option(TAVRELO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(TAVRELO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz harnesses of fuzz/ for libFuzzer: every library built with the coverage that
# guides it and with both sanitizers, in a build folder of its own (scripts/tavrelo fuzz).
option(TAVRELO_FUZZ "Build the fuzz harnesses for libFuzzer (needs clang)" OFF)
if(TAVRELO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TAVRELO_FUZZ needs clang (CXX=clang++), not ${CMAKE_CXX_COMPILER_ID}")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
