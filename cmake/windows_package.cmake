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
