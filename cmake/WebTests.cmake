# The unit tests as WebAssembly for node (scripts/web-tests, build/web-tests):
# GoogleTest compiled from Debian's sources (googletest), under the target
# names the desktop build finds installed.
set(TW_GTEST_SRC /usr/src/googletest/googletest CACHE PATH "Debian's GoogleTest sources")
if(NOT EXISTS "${TW_GTEST_SRC}/src/gtest-all.cc")
  message(FATAL_ERROR "no GoogleTest sources in ${TW_GTEST_SRC}: scripts/install-deps googletest")
endif()
add_library(tw_gtest STATIC ${TW_GTEST_SRC}/src/gtest-all.cc)
target_include_directories(tw_gtest SYSTEM PUBLIC ${TW_GTEST_SRC}/include PRIVATE ${TW_GTEST_SRC})
target_compile_options(tw_gtest PRIVATE -w)  # not our code
add_library(tw_gtest_main STATIC ${TW_GTEST_SRC}/src/gtest_main.cc)
target_link_libraries(tw_gtest_main PUBLIC tw_gtest)
target_compile_options(tw_gtest_main PRIVATE -w)
add_library(GTest::gtest ALIAS tw_gtest)
add_library(GTest::gtest_main ALIAS tw_gtest_main)

# The tests' loopback servers (which skip here: no listening sockets in node's
# wasm) still have to link. Debian's header leaves the code to its compiled
# library, so this build uses the source package's single header instead.
set(TW_WEB_HTTPLIB "" CACHE PATH "a folder with cpp-httplib's single header (scripts/web-tests)")
if(NOT EXISTS "${TW_WEB_HTTPLIB}/httplib.h")
  message(FATAL_ERROR "no httplib.h in '${TW_WEB_HTTPLIB}': build the tests with scripts/web-tests")
endif()

# A node program rather than a page: the tests read tests/ and write their
# temporary files on the real disk (NODERAWFS), and the exit code is gtest's.
# The wasm is instantiated at once because node's own fetch cannot read it
# from a path.
function(tw_web_test_program target)
  target_include_directories(${target} SYSTEM PRIVATE ${TW_WEB_HTTPLIB})
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0
    -sEXIT_RUNTIME=1 "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tests/web_support.pre.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_SOURCE_DIR}/tests/web_support.pre.js)
  add_test(NAME ${target} COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}>)
endfunction()
