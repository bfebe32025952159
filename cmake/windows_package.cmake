# The Windows game's resources (icon, manifest, version) and its two packages:
#   build-windows/komorebiya-<version>-windows-x64.zip     the game and Data\, to unpack and play
#   build-windows/komorebiya-<version>-setup.exe           an installer (NSIS): Program Files, a Start
#                                                          menu entry, an uninstaller
# `make windows-package` makes both.
enable_language(RC)

# The icon, made from the project's own sizes; the largest stays a PNG inside the icon file, as
# Windows reads it.
set(icon_sizes 16 24 32 48 64 128)
set(icon_pngs)
foreach(size ${icon_sizes})
  list(APPEND icon_pngs ${CMAKE_SOURCE_DIR}/assets/icon/komorebiya-${size}.png)
endforeach()
set(icon_file ${CMAKE_BINARY_DIR}/resources/komorebiya.ico)
add_custom_command(OUTPUT ${icon_file}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
                   COMMAND icotool -c -o ${icon_file} ${icon_pngs} -r ${CMAKE_SOURCE_DIR}/assets/icon/komorebiya-256.png
                   DEPENDS ${icon_pngs} ${CMAKE_SOURCE_DIR}/assets/icon/komorebiya-256.png
                   COMMENT "Making the icon")

set(KOMOREBIYA_VERSION4 ${PROJECT_VERSION}.0)
string(REPLACE "." "," KOMOREBIYA_VERSION_COMMAS ${KOMOREBIYA_VERSION4})
set(KOMOREBIYA_ICON ${icon_file})
set(KOMOREBIYA_MANIFEST ${CMAKE_BINARY_DIR}/resources/komorebiya.manifest)
configure_file(dist/windows/komorebiya.manifest ${KOMOREBIYA_MANIFEST} @ONLY)
configure_file(dist/windows/komorebiya.rc.in ${CMAKE_BINARY_DIR}/resources/komorebiya.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/resources/komorebiya.rc PROPERTIES
                            OBJECT_DEPENDS "${icon_file};${KOMOREBIYA_MANIFEST}")
target_sources(komorebiya PRIVATE ${CMAKE_BINARY_DIR}/resources/komorebiya.rc)
# The game players get carries no symbol table.
target_link_options(komorebiya PRIVATE -s)

# The packages. Both hold the game, its Data\ and the licences, staged in one folder first.
set(package_name komorebiya-${PROJECT_VERSION}-windows-x64)
set(KOMOREBIYA_STAGE ${CMAKE_BINARY_DIR}/package/komorebiya)
set(KOMOREBIYA_ZIP ${CMAKE_BINARY_DIR}/${package_name}.zip)
set(KOMOREBIYA_SETUP ${CMAKE_BINARY_DIR}/komorebiya-${PROJECT_VERSION}-setup.exe)
set(shipped_data_names tova_item.txt tova_mix.txt TOVA_MainMenu.png TOVA_MainMenuHilite.png TOVA_ShopTop.png
                       TOVA_ShopLeft.png TOVA_ShopMenu.png TOVA_ShopBar.png TOVA_Face.png)
set(shipped_data_files ${shipped_data_names})
list(TRANSFORM shipped_data_files PREPEND ${CMAKE_SOURCE_DIR}/Data/)
set(KOMOREBIYA_DATA_FILES "")
set(KOMOREBIYA_DATA_DELETES "")
foreach(name ${shipped_data_names})
  string(APPEND KOMOREBIYA_DATA_FILES "  File \"${KOMOREBIYA_STAGE}\\Data\\${name}\"\n")
  string(APPEND KOMOREBIYA_DATA_DELETES "  Delete \"$INSTDIR\\Data\\${name}\"\n")
endforeach()
string(REGEX REPLACE "\n$" "" KOMOREBIYA_DATA_FILES "${KOMOREBIYA_DATA_FILES}")
string(REGEX REPLACE "\n$" "" KOMOREBIYA_DATA_DELETES "${KOMOREBIYA_DATA_DELETES}")
configure_file(dist/windows/installer.nsi.in ${CMAKE_BINARY_DIR}/package/installer.nsi @ONLY)

set(licences ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE-CC-BY-4.0)
add_custom_command(OUTPUT ${KOMOREBIYA_ZIP} ${KOMOREBIYA_SETUP}
                   COMMAND ${CMAKE_COMMAND} -E rm -rf ${KOMOREBIYA_STAGE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${KOMOREBIYA_STAGE}/Data
                   COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:komorebiya> ${licences} ${KOMOREBIYA_STAGE}
                   COMMAND ${CMAKE_COMMAND} -E copy ${shipped_data_files} ${KOMOREBIYA_STAGE}/Data
                   COMMAND ${CMAKE_COMMAND} -E rm -f ${KOMOREBIYA_ZIP}
                   COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
                           ${CMAKE_COMMAND} -E tar cf ${KOMOREBIYA_ZIP} --format=zip komorebiya
                   COMMAND makensis -V2 -INPUTCHARSET UTF8 ${CMAKE_BINARY_DIR}/package/installer.nsi
                   DEPENDS komorebiya ${shipped_data_files} ${licences} ${CMAKE_BINARY_DIR}/package/installer.nsi
                           ${icon_file}
                   COMMENT "Packing the zip and the installer")
add_custom_target(windows-package DEPENDS ${KOMOREBIYA_ZIP} ${KOMOREBIYA_SETUP})
