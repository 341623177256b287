# Copies web/ into the page's folder; shell.html becomes index.html, with its
# {{{ SCRIPT }}} mark (Emscripten's shell-file convention) made the game's script tag,
# and sw.js gets the name of this build's cache: a digest of the page, the
# game's files and the worker itself, so that any change is a new cache.
file(GLOB files "${SRC}/*")
set(digest "")
foreach(f ${OUT}/twinwalls.js ${OUT}/twinwalls.wasm ${OUT}/twinwalls.data ${SRC}/shell.html
          ${SRC}/sw.js ${SRC}/manifest.webmanifest)
  if(EXISTS ${f})
    file(SHA256 ${f} one)
    string(APPEND digest ${one})
  endif()
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING ${digest} 0 16 digest)
foreach(f ${files})
  get_filename_component(name ${f} NAME)
  if(name STREQUAL "shell.html")
    file(READ ${f} page)
    string(REPLACE "{{{ SCRIPT }}}" "<script async src=\"twinwalls.js\"></script>" page "${page}")
    file(WRITE ${OUT}/index.html "${page}")
  elseif(name STREQUAL "sw.js")
    file(READ ${f} worker)
    string(REPLACE "{{{ CACHE }}}" "${digest}" worker "${worker}")
    file(WRITE ${OUT}/sw.js "${worker}")
  elseif(NOT IS_DIRECTORY ${f})
    file(COPY ${f} DESTINATION ${OUT})
  endif()
endforeach()
