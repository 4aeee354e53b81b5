# The Debian package, made by CPack from the install rules (scripts/tavrelo package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrelo)
set(CPACK_PACKAGE_VENDOR "The Tavrelo developers")
set(CPACK_PACKAGE_CONTACT "The Tavrelo developers <developers@${TAVRELO_WEB_HOST}>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TAVRELO_WEB_ADDRESS}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch video converter between MOV and WMV")
set(CPACK_PACKAGE_DESCRIPTION "Tavrelo converts videos in batches between QuickTime MOV and Windows Media
Video (WMV in an ASF container). Add files to the list of a page, press
Convert and choose an output folder: FFmpeg converts as many files at
once as the machine has cores. An existing file is never overwritten.")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
# The paths the tree was configured for (the manual page names the converter's).
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries the program links come from dpkg-shlibdeps (Qt SVG among them, which draws the
# icons); what it only runs or loads is named: FFmpeg behind the converter, and Qt's platform
# plugins, without which no window opens (libqt6gui6 only recommends them). A package named
# here as well as found would stand twice in Depends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, qt6-qpa-plugins")
# Open Folder and the web link go through xdg-open: without it they do nothing. Qt's own
# translations give its standard buttons and file dialogs the user's language. Qt's Wayland
# plugin makes the window native on a Wayland desktop; only recommended, since without it
# the window still opens there through XWayland, and an X11-only machine has no use for it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n, qt6-wayland")
include(CPack)
