# Installs the build into a scratch prefix and checks what lands where:
# cmake -DBUILD_DIR=… -DPREFIX=… -DCONFIGURED_BINDIR=… -P InstallLayout.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE Result OUTPUT_QUIET)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "install failed: ${Result}")
endif()
foreach(Expected libexec/tavrelo/tavrelo libexec/tavrelo/tavrelo.dll libexec/tavrelo/tavrelo-probe-spare.so share/applications/org.tavrelo.Tavrelo.desktop
                 share/icons/hicolor/scalable/apps/org.tavrelo.Tavrelo.svg share/metainfo/org.tavrelo.Tavrelo.metainfo.xml
                 share/dbus-1/services/org.tavrelo.Tavrelo.service lib/systemd/user/tavrelo-watch@.service
                 share/man/man1/tavrelo.1.gz share/doc/tavrelo/copyright)
  if(NOT EXISTS "${PREFIX}/${Expected}")
    message(FATAL_ERROR "missing after install: ${Expected}")
  endif()
endforeach()
# The launcher on the PATH is a link to the program beside its converter.
file(REAL_PATH "${PREFIX}/bin/tavrelo" Program)
file(REAL_PATH "${PREFIX}/libexec/tavrelo/tavrelo" Expected)
if(NOT IS_SYMLINK "${PREFIX}/bin/tavrelo" OR NOT Program STREQUAL Expected)
  message(FATAL_ERROR "bin/tavrelo does not lead to ${Expected} (it leads to ${Program})")
endif()
# The bus starts the program on the PATH, where the build was configured to put it, for the
# name the desktop entry is activated by.
file(STRINGS "${PREFIX}/share/dbus-1/services/org.tavrelo.Tavrelo.service" Service)
if(NOT Service STREQUAL "[D-BUS Service];Name=org.tavrelo.Tavrelo;Exec=${CONFIGURED_BINDIR}/tavrelo")
  message(FATAL_ERROR "the bus's service file says: ${Service}")
endif()
file(SIZE "${PREFIX}/libexec/tavrelo/tavrelo.dll" Size)
if(Size LESS 2048)
  message(FATAL_ERROR "installed converter is only ${Size} bytes")
endif()
execute_process(COMMAND "${PREFIX}/libexec/tavrelo/tavrelo.dll" -version RESULT_VARIABLE Result OUTPUT_VARIABLE Banner)
if(NOT Result EQUAL 0 OR NOT Banner MATCHES "^ffmpeg version")
  message(FATAL_ERROR "installed converter does not run FFmpeg: ${Result} ${Banner}")
endif()
# The install manifest lists everything installed, the link too: an uninstall that removes
# what it lists leaves no file behind.
file(STRINGS "${BUILD_DIR}/install_manifest.txt" Installed)
foreach(File IN LISTS Installed)
  file(REMOVE "${File}")
endforeach()
file(GLOB_RECURSE Left LIST_DIRECTORIES false "${PREFIX}/*")
if(Left)
  message(FATAL_ERROR "left after removing the files of install_manifest.txt: ${Left}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "install layout: passed")
