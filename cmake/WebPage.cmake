# The page: twinwalls.js, .wasm and .data beside web/'s index page and icons in
# TW_WEB_OUT, which holds nothing else, so it can be served as it is.
set(TW_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where make web puts the page")
set_target_properties(twinwalls PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TW_WEB_OUT})

file(WRITE ${CMAKE_BINARY_DIR}/sdl-js-helpers.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(tw_fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
             /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(tw_web_link
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web -lidbfs.js -sMIN_WEBGL_VERSION=1
    -sEXPORTED_FUNCTIONS=_main,_tw_command,_tw_scene_dump
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap
    # SDL2's sound and callbacks call these JavaScript helpers by name; a file
    # because the build tools would take their '$' for their own.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-js-helpers.json
    -sEXIT_RUNTIME=0
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/backend/web/store.pre.js")
# The fonts carry only the glyphs the game can show (scripts/font-subset.py:
# every string of src/ and what a player may type as a name); the build fails
# when a text needs a glyph they lack. The renderer opens them by their Debian
# paths; the page's file system has them there.
find_program(TW_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
file(GLOB_RECURSE tw_texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
set(tw_subset_dir ${CMAKE_BINARY_DIR}/fonts)
set(tw_subset_fonts)
foreach(f ${tw_fonts})
  get_filename_component(name ${f} NAME)
  list(APPEND tw_subset_fonts ${tw_subset_dir}/${name})
  list(APPEND tw_web_link "SHELL:--preload-file ${tw_subset_dir}/${name}@${f}")
endforeach()
add_custom_command(
  OUTPUT ${tw_subset_fonts}
  COMMAND ${TW_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/font-subset.py
          --src ${CMAKE_SOURCE_DIR}/src --out ${tw_subset_dir} ${tw_fonts}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/font-subset.py ${tw_fonts} ${tw_texts}
  COMMENT "Cutting the fonts down to the game's glyphs"
  VERBATIM)
add_custom_target(tw_font_subset DEPENDS ${tw_subset_fonts})
add_dependencies(twinwalls tw_font_subset)
target_link_options(twinwalls PRIVATE ${tw_web_link})
set_property(TARGET twinwalls APPEND PROPERTY LINK_DEPENDS ${tw_subset_fonts}
             ${CMAKE_SOURCE_DIR}/src/backend/web/store.pre.js)

# The page itself and its icons, copied after each link.
file(GLOB tw_web_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_command(TARGET twinwalls POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/web -DOUT=${TW_WEB_OUT}
          -P ${CMAKE_SOURCE_DIR}/cmake/WebCopy.cmake
  VERBATIM)
