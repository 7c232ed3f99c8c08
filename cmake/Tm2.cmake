# Shared compile settings and helpers for every target of the project.

# Strict IEEE arithmetic: routes and battles are saved and replayed, so no contraction and no
# fast-math anywhere.
add_compile_options(-ffp-contract=off -fno-fast-math)
# A trapping floating-point exception is thrown as an exception of the exception library from the
# faulting instruction (OrvaneException.h), so every instruction that may trap can throw.
add_compile_options(-fnon-call-exceptions)

# The debug information of linked programs is compressed: a sanitizer build with its tests,
# benchmarks and fuzz targets otherwise fills about 20 GB of disk. Debuggers and the sanitizers'
# symbolizer read the compressed sections.
add_link_options(LINKER:--compress-debug-sections=zlib)

# libFuzzer needs coverage of the code under test, not only of the targets.
if(TM2_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Coverage counts every line and branch of the program (gcovr reads them, tools/coverage.sh).
if(TM2_COVERAGE)
  add_compile_options(--coverage -fprofile-update=atomic)
  add_link_options(--coverage)
endif()

if(TM2_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Our own code builds with warnings on and none left; CI's build makes every warning an error.
option(TM2_WERROR "Treat every warning of our own code as an error" OFF)
function(tm2_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror=return-type)
  if(TM2_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Collects the sources of a folder tree, new files are picked up on the next build.
function(tm2_glob out)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A GoogleTest program from all *_test.cpp below the given folders.
function(tm2_test_program name)
  cmake_parse_arguments(T "" "" "DIRS;LIBS" ${ARGN})
  set(globs)
  foreach(d ${T_DIRS})
    list(APPEND globs ${d}/*_test.cpp)
  endforeach()
  tm2_glob(srcs ${globs})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  tm2_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TM2_TEST_HOME="${CMAKE_BINARY_DIR}/testhome/${name}"
    TM2_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TM2_BINARY_DIR="${CMAKE_BINARY_DIR}"
    TM2_GAMEDATA_DIR="${TM2_GAMEDATA_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# A test of a program in a real window on a virtual X display, driven by the shell script SCRIPT
# (below the calling folder) with the mouse and keys. The script gets the program, then with DATA
# the demo data folder, with HOME a work folder of its own under testhome/, then ARGS. Exit status
# 77 means skipped (no Xvfb or its tools). TIMEOUT in seconds (1200 unless given); SERIAL keeps a
# test that records sound or times its frames from running beside others; PROPERTIES are added
# as they stand.
function(tm2_window_test name script)
  cmake_parse_arguments(PARSE_ARGV 2 W "DATA;SERIAL" "PROGRAM;HOME;TIMEOUT" "ARGS;PROPERTIES")
  if(NOT W_PROGRAM)
    message(FATAL_ERROR "tm2_window_test(${name}): PROGRAM is missing")
  endif()
  set(command bash ${CMAKE_CURRENT_SOURCE_DIR}/${script} $<TARGET_FILE:${W_PROGRAM}>)
  if(W_DATA)
    list(APPEND command ${TM2_GAMEDATA_DIR})
  endif()
  if(W_HOME)
    list(APPEND command ${CMAKE_BINARY_DIR}/testhome/${W_HOME})
  endif()
  add_test(NAME ${name} COMMAND ${command} ${W_ARGS})
  if(NOT W_TIMEOUT)
    set(W_TIMEOUT 1200)
  endif()
  set(properties SKIP_RETURN_CODE 77 TIMEOUT ${W_TIMEOUT})
  if(W_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  set_tests_properties(${name} PROPERTIES ${properties} ${W_PROPERTIES})
endfunction()
