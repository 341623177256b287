# The desktop game as installed (make install, make package):
#   bin/twinwalls
#   share/twinwalls/fonts/        links to the system's DejaVu fonts (fonts-dejavu-core)
#   share/applications/com.twinwalls.game.desktop
#   share/metainfo/com.twinwalls.game.metainfo.xml
#   share/icons/hicolor/NxN/apps/com.twinwalls.game.png   N = 48, 64, 128, 256, 512
#   share/man/man6/twinwalls.6.gz
# The game finds share/twinwalls/ from its own executable (src/platform/data_folder.h),
# so the layout is fixed rather than taken from GNUInstallDirs; a build folder
# gets the same share/twinwalls/ beside its executable, so tests and make play
# read what an installed game reads.

set(TW_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH
    "where the installed game's font links point (the folder of DejaVuSans.ttf)")
set(tw_fonts DejaVuSans.ttf DejaVuSans-Bold.ttf)
foreach(f ${tw_fonts})
  if(NOT EXISTS ${TW_FONT_DIR}/${f})
    message(FATAL_ERROR "no ${TW_FONT_DIR}/${f}: scripts/install-deps fonts-dejavu-core, "
                        "or point TW_FONT_DIR at a folder with the DejaVu fonts")
  endif()
endforeach()

set(tw_data ${CMAKE_BINARY_DIR}/share/twinwalls)
file(MAKE_DIRECTORY ${tw_data}/fonts)
foreach(f ${tw_fonts})
  # Absolute links: an installed tree moved elsewhere still reaches the system's fonts.
  file(CREATE_LINK ${TW_FONT_DIR}/${f} ${tw_data}/fonts/${f} SYMBOLIC)
endforeach()

set(tw_desktop ${CMAKE_SOURCE_DIR}/desktop)
set(tw_app_id com.twinwalls.game)  # kAppIdentifier in src/platform/app.h
configure_file(${tw_desktop}/${tw_app_id}.metainfo.xml
               ${CMAKE_BINARY_DIR}/desktop/${tw_app_id}.metainfo.xml @ONLY)

# The man page comes from the tables --help is made from (src/app/ManPage.h).
add_executable(tw_man_page scripts/man-page.cpp)
target_link_libraries(tw_man_page PRIVATE tw_app)
# Installed compressed, as Debian wants its man pages (-n: no name or time inside).
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/twinwalls.6 ${CMAKE_BINARY_DIR}/twinwalls.6.gz
                   COMMAND tw_man_page ${CMAKE_BINARY_DIR}/twinwalls.6
                   COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/twinwalls.6 DEPENDS tw_man_page)
add_custom_target(twinwalls-man-page ALL DEPENDS ${CMAKE_BINARY_DIR}/twinwalls.6.gz)

install(TARGETS twinwalls RUNTIME DESTINATION bin)
install(DIRECTORY ${tw_data} DESTINATION share)
install(FILES ${tw_desktop}/${tw_app_id}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${tw_app_id}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${tw_desktop}/icons/ DESTINATION share/icons)
install(FILES ${CMAKE_BINARY_DIR}/twinwalls.6.gz DESTINATION share/man/man6)

if(TW_BUILD_TESTS)
  add_test(NAME installed_tree COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/installed_tree_test.sh
                                       ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  add_test(NAME debian_package COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/debian_package_test.sh
                                       ${CMAKE_BINARY_DIR})
  # Both install this build folder, which writes its install_manifest.txt.
  set_tests_properties(installed_tree debian_package PROPERTIES TIMEOUT 120
                       RESOURCE_LOCK install_manifest)
  set_tests_properties(installed_tree PROPERTIES SKIP_RETURN_CODE 77)
endif()

# The Debian package (make package): the libraries the executable links come
# from dpkg-shlibdeps; the fonts are read, not linked, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME twinwalls)
set(CPACK_PACKAGE_VENDOR "Twin Walls")
set(CPACK_PACKAGE_CONTACT "Twin Walls developers <twinwalls@localhost>")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "one-tap arcade climber between two walls\n"
       "A ninja clings to one of the two walls of an endless shaft, and a tap\n"
       "sends it leaping across. Hit what comes down the shaft in mid-leap to\n"
       "beat it. The score is the height climbed.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # twinwalls_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
