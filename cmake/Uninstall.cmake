# make uninstall: removes every file the last make install listed (their full
# paths, DESTDIR included), and the game's own data folder beside its program.
#   cmake -DMANIFEST=build/release/installed-files.txt -P cmake/Uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "nothing to uninstall: no ${MANIFEST} (it is written by make install)")
endif()
file(STRINGS "${MANIFEST}" files)
foreach(f ${files})
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    message(STATUS "Removing ${f}")
    file(REMOVE "${f}")
  endif()
  # share/twinwalls/ is the game's alone. It goes whole: the manifest leaves
  # out links that were already in place (its fonts/) when installing again.
  if(f MATCHES "^(.*)/bin/twinwalls$")
    set(data "${CMAKE_MATCH_1}/share/twinwalls")
    if(IS_DIRECTORY "${data}")
      message(STATUS "Removing ${data}/")
      file(REMOVE_RECURSE "${data}")
    endif()
  endif()
endforeach()
