# One Wine server for all the Windows build's tests, started before the first and ended by its process
# id after the last. The prefix itself is made by the first program run through the emulator (the
# listing of the test program, when ctest starts).
set(wine_prefix ${CMAKE_BINARY_DIR}/wine)
add_test(NAME wine_server_start COMMAND bash ${CMAKE_SOURCE_DIR}/tools/wine_server.sh start ${wine_prefix})
add_test(NAME wine_server_stop COMMAND bash ${CMAKE_SOURCE_DIR}/tools/wine_server.sh stop ${wine_prefix})
set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine_prefix)
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine_prefix)
# The Linux build whose replay tool the Windows one is compared with.
set(KOMOREBIYA_LINUX_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH "The Linux build the Windows build is compared with")
# The tests of the real game (*_under_wine.sh) bring a Wine server of their own for the desktop
# prefix, on their own display, and take turns with it; the others share the tests' server.
foreach(script ${script_tests})
  get_filename_component(name ${script} NAME_WE)
  if(name MATCHES "_under_wine$")
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_desktop)
  else()
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix
                         ENVIRONMENT "WINEPREFIX=${wine_prefix};KOMOREBIYA_LINUX_BUILD=${KOMOREBIYA_LINUX_BUILD}")
  endif()
endforeach()
