# The Debian package: `cpack -G DEB` in the build folder makes korvane_<version>_<arch>.deb
# from the debian install layout (data/CMakeLists.txt). Its library dependencies come from
# dpkg-shlibdeps; the program is stripped, as Debian ships programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};korvane;debian;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
  "Korvane maintainers <maintainers@users.noreply.c-seed-6e27d9c7.example>")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pop groups of grey bubbles on a small board")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Korvane is a single-player puzzle game on a board of 11 by 11 grey bubbles
of five kinds, shown as a small pen-handheld screen in a desktop window.
Click a group of touching bubbles of one kind to highlight it, and click it
again to pop it: the bubbles above fall and emptied columns close up. Four
styles vary what happens after a pop. Statistics, one undo, a game that
survives a restart, a startup demo, sound cues and help complete it.]])
include(CPack)
