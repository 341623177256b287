# Copies web/ into the page's folder; shell.html becomes index.html, with its
# {{{ SCRIPT }}} mark (Emscripten's shell-file convention) made the game's script tag.
file(GLOB files "${SRC}/*")
foreach(f ${files})
  get_filename_component(name ${f} NAME)
  if(name STREQUAL "shell.html")
    file(READ ${f} page)
    string(REPLACE "{{{ SCRIPT }}}" "<script async src=\"twinwalls.js\"></script>" page "${page}")
    file(WRITE ${OUT}/index.html "${page}")
  elseif(NOT IS_DIRECTORY ${f})
    file(COPY ${f} DESTINATION ${OUT})
  endif()
endforeach()
