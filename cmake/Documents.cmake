# The manual page, the changelog and the copyright file, installed with the program.

# Both go compressed, as Debian has them; gzip -n leaves out name and time, so the same
# source gives the same file.
function(tavrelo_gzip Source Output)
  add_custom_command(OUTPUT "${Output}" COMMAND gzip -9nc "${Source}" > "${Output}" DEPENDS "${Source}"
                     COMMENT "Compressing ${Source}")
endfunction()

# The manual page names the installed converter.
set(TavreloFullInstallDir "${CMAKE_INSTALL_PREFIX}/${TAVRELO_INSTALL_DIR}")
configure_file(resources/tavrelo.1.in "${CMAKE_BINARY_DIR}/generated/tavrelo.1" @ONLY)
tavrelo_gzip("${CMAKE_BINARY_DIR}/generated/tavrelo.1" "${CMAKE_BINARY_DIR}/generated/tavrelo.1.gz")
tavrelo_gzip("${CMAKE_SOURCE_DIR}/resources/changelog" "${CMAKE_BINARY_DIR}/generated/changelog.gz")
add_custom_target(TavreloDocuments ALL
                  DEPENDS "${CMAKE_BINARY_DIR}/generated/tavrelo.1.gz" "${CMAKE_BINARY_DIR}/generated/changelog.gz")
install(FILES "${CMAKE_BINARY_DIR}/generated/tavrelo.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_BINARY_DIR}/generated/changelog.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/tavrelo")

# The licence in Debian's machine-readable copyright format: its text indented by one
# space, an empty line as " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
file(READ LICENSE LicenseText)
string(REGEX REPLACE "^.*\nCopyright [^\n]*\n" "" LicenseText "${LicenseText}")
string(STRIP "${LicenseText}" LicenseText)
string(REPLACE "\n" "\n " LicenseText " ${LicenseText}")
string(REPLACE "\n \n" "\n .\n" LicenseText "${LicenseText}")
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/generated/copyright" CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Tavrelo
Upstream-Contact: ${TAVRELO_WEB_ADDRESS}
Source: ${TAVRELO_WEB_ADDRESS}

Files: *
Copyright: 2026 The Tavrelo developers
License: Expat
${LicenseText}
")
install(FILES "${CMAKE_BINARY_DIR}/generated/copyright" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/tavrelo")
