# Hardened as Debian builds its own packages: position-independent executables, full RELRO
# (relocations read-only and bound at start), a stack protector and checked string and
# memory functions.
option(TAVRELO_HARDENING "Build hardened: PIE, full RELRO, stack protector, _FORTIFY_SOURCE" ON)
if(TAVRELO_HARDENING)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong
                      # It needs the optimiser; a compiler may have set a level of its own.
                      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
