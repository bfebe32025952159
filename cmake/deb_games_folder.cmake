# Run by CPack on the staged files before it builds the .deb: the program goes from usr/bin to
# usr/games, where Debian keeps games.
set(staged ${CPACK_TEMPORARY_DIRECTORY})
if(NOT EXISTS ${staged}/usr/bin/komorebiya)
  message(FATAL_ERROR "no usr/bin/komorebiya in ${staged}")
endif()
file(MAKE_DIRECTORY ${staged}/usr/games)
file(RENAME ${staged}/usr/bin/komorebiya ${staged}/usr/games/komorebiya)
file(GLOB left ${staged}/usr/bin/*)
if(NOT left)
  file(REMOVE_RECURSE ${staged}/usr/bin)
endif()
