# The Debian package, laid out as Debian's games are: the executable in
# /usr/lib/games, a launcher in /usr/games, read-only data in /usr/share/games.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kestovaria maintainers <maintainers@users.noreply.c-seed-ba74b95c.example>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libdecor opens its plugin with dlopen for Wayland title bars, out of shlibdeps' sight.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(generated ${CMAKE_CURRENT_BINARY_DIR})
configure_file(kestovaria.6 ${generated}/kestovaria.6 @ONLY)
configure_file(changelog.in ${generated}/changelog @ONLY)
add_custom_command(OUTPUT ${generated}/kestovaria.6.gz ${generated}/changelog.gz
  COMMAND gzip -9n -f -k kestovaria.6 changelog
  DEPENDS ${generated}/kestovaria.6 ${generated}/changelog
  WORKING_DIRECTORY ${generated})
add_custom_command(OUTPUT ${generated}/icons/256x256/apps/kestovaria.png
  COMMAND make_icons ${CMAKE_SOURCE_DIR}/gfx/mainmenu.bmp ${generated}/icons
  DEPENDS make_icons ${CMAKE_SOURCE_DIR}/gfx/mainmenu.bmp)
add_custom_target(debian_package_files ALL
  DEPENDS ${generated}/kestovaria.6.gz ${generated}/changelog.gz ${generated}/icons/256x256/apps/kestovaria.png)

install(TARGETS kestovaria DESTINATION lib/games/kestovaria)
install(PROGRAMS kestovaria.sh DESTINATION games RENAME kestovaria)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/gfx DESTINATION share/games/kestovaria)
install(FILES kestovaria.desktop DESTINATION share/applications)
install(DIRECTORY ${generated}/icons/ DESTINATION share/icons/hicolor)
install(FILES ${generated}/kestovaria.6.gz DESTINATION share/man/man6)
install(FILES copyright ${generated}/changelog.gz DESTINATION share/doc/kestovaria)
