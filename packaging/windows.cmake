# The Windows zip: one folder with kestovaria.exe, gfx\ and how to start it.
# The program finds its pictures relative to the folder it is started in,
# which for a double-click is the executable's own.
set(CPACK_GENERATOR ZIP)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_PACKAGE_FILE_NAME kestovaria-${PROJECT_VERSION}-win64)
else()
  set(CPACK_PACKAGE_FILE_NAME kestovaria-${PROJECT_VERSION}-win32)
endif()
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

install(TARGETS kestovaria RUNTIME DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/gfx DESTINATION .)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/windows-readme.txt DESTINATION . RENAME README.txt)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
