# The outside libraries of the Windows build. zlib is Debian's mingw package; libpng has no mingw
# package, so tools/build_libpng_windows.sh builds it once from Debian's source package into the build
# tree; GoogleTest is built from the sources Debian's libgtest-dev ships; the JSON library is headers
# alone, taken from Debian's package through a folder that holds nothing else.
set(KOMOREBIYA_LIBPNG_PREFIX ${CMAKE_BINARY_DIR}/libpng CACHE PATH "Where libpng for Windows is built")
if(NOT EXISTS ${KOMOREBIYA_LIBPNG_PREFIX}/lib/libpng16.a)
  message(STATUS "Building libpng for Windows from its Debian source package")
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/tools/build_libpng_windows.sh ${KOMOREBIYA_LIBPNG_PREFIX}
                          ${CMAKE_TOOLCHAIN_FILE}
                  RESULT_VARIABLE libpng_result)
  if(NOT libpng_result EQUAL 0)
    message(FATAL_ERROR "libpng for Windows could not be built")
  endif()
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${KOMOREBIYA_LIBPNG_PREFIX})
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
set(PNG_USE_STATIC_LIBS ON)
find_library(PNG_LIBRARY NAMES libpng16.a png16 REQUIRED)
find_package(PNG REQUIRED)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

set(json_headers ${CMAKE_BINARY_DIR}/json-headers)
file(MAKE_DIRECTORY ${json_headers})
file(CREATE_LINK /usr/include/nlohmann ${json_headers}/nlohmann SYMBOLIC)
add_library(nlohmann_json_headers INTERFACE)
target_include_directories(nlohmann_json_headers SYSTEM INTERFACE ${json_headers})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json_headers)

# Every program the tests run goes through Wine, in a prefix of the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_SOURCE_DIR}/tools/wine_run.sh ${CMAKE_BINARY_DIR}/wine)
