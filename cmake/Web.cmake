# The browser build's libraries: SDL2, SDL2_ttf, freetype, libpng and zlib as
# scripts/web-deps builds them into TW_WEB_SYSROOT, under the same target names
# the desktop build takes from the system, so the libraries below need no
# second spelling. nlohmann-json is header-only: the system's copy serves both.
set(TW_WEB_SYSROOT "$ENV{HOME}/.cache/twinwalls-web/sysroot" CACHE PATH "scripts/web-deps' output")
if(NOT EXISTS "${TW_WEB_SYSROOT}/lib/libSDL2.a")
  message(FATAL_ERROR "no web libraries in ${TW_WEB_SYSROOT}: run scripts/web-deps (make web does)")
endif()

function(tw_web_library name)
  cmake_parse_arguments(L "" "" "FILES;INCLUDES;DEPS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM L_FILES PREPEND "${TW_WEB_SYSROOT}/lib/")
  list(TRANSFORM L_INCLUDES PREPEND "${TW_WEB_SYSROOT}/include")
  target_link_libraries(${name} INTERFACE ${L_FILES} ${L_DEPS})
  target_include_directories(${name} SYSTEM INTERFACE ${L_INCLUDES})
endfunction()

tw_web_library(tw_zlib FILES libz.a INCLUDES /.)
tw_web_library(PNG::PNG FILES libpng16.a INCLUDES /. DEPS tw_zlib)
tw_web_library(tw_freetype FILES libfreetype.a INCLUDES /freetype2 DEPS tw_zlib)
tw_web_library(PkgConfig::SDL2 FILES libSDL2.a INCLUDES /SDL2)
tw_web_library(PkgConfig::SDL2_TTF FILES libSDL2_ttf.a INCLUDES /SDL2 DEPS tw_freetype PkgConfig::SDL2)

# Only the folder that holds nlohmann/, not the rest of the system's headers.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/json-include)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/json-include/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/json-include)

# No threads in the page: a target that links nothing keeps the lists below one.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# nlohmann-json reports malformed documents by throwing, which the game catches.
add_compile_options(-fexceptions)
# Its clang takes coroutines through the Coroutines TS names (see platform/coroutine.h).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions)
