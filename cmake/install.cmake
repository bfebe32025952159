# Installing the game and packaging it for Debian. An installed copy is laid out as
#   bin/komorebiya                              the game
#   share/komorebiya/Data/                      its tables and images, read only (the game finds them
#                                               from its own path: ../share/komorebiya/Data)
#   share/applications/komorebiya.desktop       desktop entry, named as the window's app id on Wayland and
#                                               its icon, so that a compositor matches the window to it
#   share/metainfo/                             AppStream metadata, named by the reverse-DNS component id
#   share/icons/hicolor/*/apps/komorebiya.*     the icon, scalable and at fixed sizes
#   share/man/man6/komorebiya.6.gz, share/doc/komorebiya/   manual page, copyright, changelog
# `cmake --install build --prefix DIR` installs; `cpack` in the build folder makes the .deb.

set(KOMOREBIYA_APP_ID "example.c_seed_b1c7c371.Komorebiya" CACHE STRING
    "Reverse-DNS id of the AppStream component (the project's own domain)")
set(KOMOREBIYA_SCREENSHOT_URL "https://c-seed-b1c7c371.example/komorebiya/screenshots" CACHE STRING
    "Where the screenshots of assets/screenshots/ are published, for the AppStream metadata")

# `make deb` and the install tests build the game alone first; installing needs nothing else built.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(shipped_data_files tova_item.txt tova_mix.txt TOVA_MainMenu.png TOVA_MainMenuHilite.png TOVA_ShopTop.png
                       TOVA_ShopLeft.png TOVA_ShopMenu.png TOVA_ShopBar.png TOVA_Face.png)
list(TRANSFORM shipped_data_files PREPEND ${CMAKE_SOURCE_DIR}/Data/)

install(TARGETS komorebiya RUNTIME DESTINATION bin)
install(FILES ${shipped_data_files} DESTINATION share/komorebiya/Data)
install(FILES dist/komorebiya.desktop DESTINATION share/applications)
configure_file(dist/komorebiya.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${KOMOREBIYA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${KOMOREBIYA_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES assets/svg/icon.svg DESTINATION share/icons/hicolor/scalable/apps RENAME komorebiya.svg)
foreach(size 16 24 32 48 64 128 256)
  install(FILES assets/icon/komorebiya-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME komorebiya.png)
endforeach()

# The manual page and the changelog go compressed, without a time stamp in the gzip header, so that a
# package built twice is the same.
foreach(doc komorebiya.6 changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dist/${doc})
  execute_process(COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/dist/${doc} OUTPUT_FILE ${CMAKE_BINARY_DIR}/dist/${doc}.gz
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/dist/komorebiya.6.gz DESTINATION share/man/man6)
install(FILES dist/copyright ${CMAKE_BINARY_DIR}/dist/changelog.gz DESTINATION share/doc/komorebiya)

# The Debian package: dependencies from the libraries the game links (dpkg-shlibdeps), the font the
# text is drawn in (fontconfig's match for the game's font request), and the plugin that draws the
# window's title bar on Wayland compositors that leave it to the program (SDL loads it at run time).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME komorebiya)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "こもれびや maintainers")
set(CPACK_PACKAGE_CONTACT "こもれびや maintainers <maintainers@users.noreply.c-seed-b1c7c371.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keep a workshop in a small town (a management game in Japanese)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "こもれびや is a single-player management game in Japanese. Keep a workshop in
a small town and make goods from materials by recipes, trade at a trading post
whose prices follow its stock, buy rare goods at the gathering hall and bid at
its monthly auction, and hire an adventurer party at the guild to send out
from the tavern, on a calendar of twelve months of thirty days.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Debian keeps games in /usr/games: the package moves the program there from bin/ (its data stays in
# /usr/share/komorebiya, which is where ../share/komorebiya from /usr/games leads too).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb_games_folder.cmake)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, libdecor-0-plugin-1-cairo")
# Only the game goes into the package, whatever else the build makes.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
