# make uninstall: removes every file the last install listed in its manifest
# (DESTDIR included, as it was installed), then the game's own folders once empty.
#   cmake -DMANIFEST=build/release/install_manifest.txt -P cmake/Uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "nothing to uninstall: no ${MANIFEST} (it is written by make install)")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders)
foreach(f ${files})
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    message(STATUS "Removing ${f}")
    file(REMOVE "${f}")
  endif()
  # share/twinwalls/ and its fonts/ are the game's alone; shared folders
  # (bin/, share/icons/hicolor/48x48/apps/, ...) stay.
  get_filename_component(dir "${f}" DIRECTORY)
  while(dir MATCHES "/share/twinwalls(/|$)")
    list(APPEND folders "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)  # the deepest first
foreach(d ${folders})
  file(GLOB left "${d}/*")
  if(IS_DIRECTORY "${d}" AND NOT left)
    file(REMOVE_RECURSE "${d}")
  endif()
endforeach()
