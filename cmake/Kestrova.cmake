# Shared helpers for the area folders. Each folder under src/, tests/ and bench/ that holds a
# CMakeLists.txt is picked up on its own, so an area never has to edit a list kept elsewhere.

set(KESTROVA_WARNINGS -Wall -Wextra -Werror)

# A session bus address where no bus ever answers (see kestrova_add_test).
set(KESTROVA_NO_SESSION_BUS "unix:path=${CMAKE_BINARY_DIR}/no-session-bus")

# Add every folder below DIR that holds a CMakeLists.txt (no nesting of area lists).
function(kestrova_add_area_folders dir)
  file(GLOB_RECURSE _lists CONFIGURE_DEPENDS "${dir}/*/CMakeLists.txt")
  list(SORT _lists)
  foreach(_list IN LISTS _lists)
    get_filename_component(_folder "${_list}" DIRECTORY)
    file(RELATIVE_PATH _rel "${dir}" "${_folder}")
    add_subdirectory("${_folder}" "${CMAKE_CURRENT_BINARY_DIR}/${_rel}")
  endforeach()
endfunction()

# kestrova_core_sources(file...) / kestrova_gui_sources(file...): add an area's sources.
# KESTROVA_CORE_AREAS, when set, limits the core library to those folders of src/: the Release
# build of the engine tests compiles only what they link, not the whole program again.
function(kestrova_core_sources)
  file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "/.*" "" _area "${_rel}")
  if(KESTROVA_CORE_AREAS AND NOT _area IN_LIST KESTROVA_CORE_AREAS)
    return()
  endif()
  foreach(_f IN LISTS ARGN)
    target_sources(kestrova_core PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/${_f}")
  endforeach()
endfunction()
function(kestrova_gui_sources)
  foreach(_f IN LISTS ARGN)
    target_sources(kestrova_gui PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/${_f}")
  endforeach()
endfunction()

# Areas whose engines have fast paths that only run optimised (vector code, __restrict loops):
# their tests also carry the label "optimised" and are built by the target
# kestrova_optimised_tests, which the test command builds and runs again in a Release build.
# Their window tests are left out there: they exercise widgets, which the sanitized run has
# already covered, and would make the Release build compile the whole widget library.
set(KESTROVA_OPTIMISED_AREAS store model standings)

# kestrova_reuse_pch(target core|gui): compile TARGET with the test programs' precompiled header
# of that kind (see tests/CMakeLists.txt); nothing when precompiled headers are off.
function(kestrova_reuse_pch target kind)
  if(KESTROVA_PCH AND TARGET kestrova_test_pch_${kind})
    target_precompile_headers(${target} REUSE_FROM kestrova_test_pch_${kind})
    # The header is made unoptimised in a Debug build, as the tests are (tests/CMakeLists.txt),
    # and clang takes it only into a source compiled the same way: a benchmark's too.
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
  endif()
endfunction()

# Fixture sources (paths below tests/) that many test programs list: each is compiled once, as an
# object library whose object is linked into every program that lists it. They need only the
# core library.
set(KESTROVA_SHARED_TEST_SOURCES
  mainwindow/PoolFiles.cpp exchange/ExchangeFixture.cpp
  reports/engine/EngineFixture.cpp model/PoolFixture.cpp bracket/BracketPool.cpp
  mail/SmtpTestServer.cpp reports/data/ReportFixtures.cpp printing/PdfText.cpp)

# The program finds its bundle data in the "resources" folder beside its executable; a test or
# benchmark program finds it the same way, through a link in DIR, the folder it is built in.
function(kestrova_resources_beside_programs dir)
  file(MAKE_DIRECTORY "${dir}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/resources" "${dir}/resources" SYMBOLIC)
endfunction()

# Sets OUT to the object library of SOURCE when it is one of those fixtures, else to "".
function(kestrova_shared_test_object out source)
  get_filename_component(_abs "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}/tests" "${_abs}")
  if(NOT _rel IN_LIST KESTROVA_SHARED_TEST_SOURCES)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(MAKE_C_IDENTIFIER "kestrova_fixture_${_rel}" _lib)
  if(NOT TARGET ${_lib})
    add_library(${_lib} OBJECT ${_abs})
    target_compile_options(${_lib} PRIVATE ${KESTROVA_WARNINGS})
    target_link_libraries(${_lib} PUBLIC kestrova_core kestrova_test_support GTest::gmock)
    kestrova_reuse_pch(${_lib} core)
  endif()
  set(${out} ${_lib} PARENT_SCOPE)
endfunction()

# Runs a test program on an X server of its own (tests/common/on_own_display.sh).
set(KESTROVA_ON_OWN_DISPLAY "${PROJECT_SOURCE_DIR}/tests/common/on_own_display.sh")

# kestrova_add_test(NAME name SOURCES ... [GUI] [DISPLAY] [LIBS ...] [ENV ...] [LABELS ...] [TIMEOUT s]
#                   [COST s])
# GUI tests run with a QApplication (offscreen); the others with a QCoreApplication. DISPLAY
# marks tests that put real windows on an X display: each program gets a display of its own, so
# one test's window never covers what another test photographs. (Run case by case, the cases
# take turns on the display of the whole run instead.) COST is about how long the program runs
# (seconds, on two processors beside three other programs): ctest starts the costliest first. It
# counts only where ctest has no times of an earlier run (a fresh clone, as CI has): ctest would
# start the programs in the order they are listed, and one of the longest, started late, would run
# on alone at the end while the processors stood idle.
function(kestrova_add_test)
  cmake_parse_arguments(T "GUI;DISPLAY" "NAME;TIMEOUT;COST" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  set(_own "")
  set(_fixtures "")
  foreach(_src IN LISTS T_SOURCES)
    kestrova_shared_test_object(_lib "${_src}")
    if(_lib)
      list(APPEND _fixtures ${_lib})
    else()
      list(APPEND _own ${_src})
    endif()
  endforeach()
  add_executable(${T_NAME} ${_own})
  # Every test program has a folder of its own, so one that points its resources link at a
  # scratch bundle (tests/common/ScratchBundle.h) never changes what another running test reads.
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}.d")
  kestrova_resources_beside_programs("${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}.d")
  target_link_libraries(${T_NAME} PRIVATE ${_fixtures})
  target_compile_options(${T_NAME} PRIVATE ${KESTROVA_WARNINGS})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE kestrova_gui kestrova_test_main_gui)
    kestrova_reuse_pch(${T_NAME} gui)
  else()
    target_link_libraries(${T_NAME} PRIVATE kestrova_core kestrova_test_main_core)
    kestrova_reuse_pch(${T_NAME} core)
  endif()
  target_link_libraries(${T_NAME} PRIVATE kestrova_test_support GTest::gmock ${T_LIBS})
  if(TARGET kestrova_test_sanitized_clone)
    target_link_libraries(${T_NAME} PRIVATE kestrova_test_sanitized_clone)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  # The area is the first folder below tests/.
  file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "/.*" "" _area "${_rel}")
  if(_area IN_LIST KESTROVA_OPTIMISED_AREAS AND NOT T_GUI)
    list(APPEND T_LABELS optimised)
    if(NOT TARGET kestrova_optimised_tests)
      add_custom_target(kestrova_optimised_tests)
    endif()
    add_dependencies(kestrova_optimised_tests ${T_NAME})
  endif()
  # Tests labelled "threads" run work on worker threads: the test command builds them again
  # with ThreadSanitizer, by the target kestrova_thread_tests, and runs them there. Each program
  # is told whether it carries the label, and one that starts work on a worker thread without it
  # fails (tests/common/ThreadsLabel.h): what a test reaches, not a list kept by hand, decides.
  set(_threads 0)
  if("threads" IN_LIST T_LABELS)
    set(_threads 1)
    if(NOT TARGET kestrova_thread_tests)
      add_custom_target(kestrova_thread_tests)
    endif()
    add_dependencies(kestrova_thread_tests ${T_NAME})
  endif()
  # Later entries win, so ENV can replace the defaults (the platform, for instance). No test talks
  # to the desktop's session bus: secrets then go to the program's own file in a data folder of
  # the test program's own, never into the keyring of whoever runs the tests. A test that needs a
  # keyring starts its own bus.
  set(_env "QT_QPA_PLATFORM=offscreen;KESTROVA_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output"
    "DBUS_SESSION_BUS_ADDRESS=${KESTROVA_NO_SESSION_BUS}"
    "XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}.data"
    "KESTROVA_TEST_LABELLED_THREADS=${_threads}" ${T_ENV})
  if(NOT KESTROVA_TEST_PER_CASE)
    # One process per program: starting a sanitized Qt program costs about a second, which
    # across 1,600 cases was a third of the run. GoogleTest's output names each failing case.
    # A program with real windows gets an X server of its own, and runs beside the others.
    if(T_DISPLAY)
      add_test(NAME ${T_NAME} COMMAND ${KESTROVA_ON_OWN_DISPLAY} $<TARGET_FILE:${T_NAME}>)
    else()
      add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    endif()
    math(EXPR _program_timeout "${T_TIMEOUT} * 6")
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${_env}" LABELS "${T_LABELS}"
      TIMEOUT ${_program_timeout})
    if(T_COST)
      set_tests_properties(${T_NAME} PROPERTIES COST ${T_COST})
    endif()
    return()
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 300
    TEST_LIST ${T_NAME}_TESTS
    PROPERTIES
      TIMEOUT ${T_TIMEOUT})
  # gtest_discover_tests (CMake 3.25) splits a list-valued property into separate arguments,
  # which would keep only the first variable or label; the environment and the labels are set
  # after discovery instead.
  set(_extra "")
  if(T_DISPLAY)
    set(_extra " RESOURCE_LOCK xdisplay")
  endif()
  set(_env_file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_environment.cmake")
  file(WRITE "${_env_file}"
    "if(${T_NAME}_TESTS)\n  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES ENVIRONMENT [==[${_env}]==] LABELS [==[${T_LABELS}]==]${_extra})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_env_file}")
endfunction()

# kestrova_add_benchmark(NAME name SOURCES ... [LIBS ...] [SMOKE_FILTER regex]
#                        [GROWTH "small,large,bound" ...])
# Every benchmark is also run once, on its smallest case, as a test so it never rots. That run
# is too short to tell how the work grows: each GROWTH entry names two runs of one benchmark
# (whole run names, the large ten times the small) and the bound on the ratio of the work they
# count, which the test NAME.growth checks (bench/support/BenchGrowth.h). What they count (the
# heap's blocks and bytes asked for, bench/support/HeapCount.cpp, in every benchmark program)
# does not change with the machine's load, so the check runs beside the other tests.
function(kestrova_add_benchmark)
  cmake_parse_arguments(B "" "NAME;SMOKE_FILTER" "SOURCES;LIBS;GROWTH" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES} ${PROJECT_SOURCE_DIR}/bench/support/HeapCount.cpp)
  kestrova_resources_beside_programs("${CMAKE_CURRENT_BINARY_DIR}")
  target_compile_options(${B_NAME} PRIVATE ${KESTROVA_WARNINGS})
  target_link_libraries(${B_NAME} PRIVATE kestrova_core benchmark::benchmark ${B_LIBS})
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  # GCC takes a precompiled header only with the definitions it was made with, and the test
  # header's include GoogleTest's, which a benchmark does not link.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    kestrova_reuse_pch(${B_NAME} core)
  endif()
  if(KESTROVA_TESTS)
    if(NOT B_SMOKE_FILTER)
      set(B_SMOKE_FILTER "/500$")
    endif()
    add_test(NAME ${B_NAME}.smoke
      COMMAND ${B_NAME} --benchmark_filter=${B_SMOKE_FILTER} --benchmark_min_time=0)
    set_tests_properties(${B_NAME}.smoke PROPERTIES LABELS bench TIMEOUT 600
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(B_GROWTH)
      list(TRANSFORM B_GROWTH PREPEND "--growth=")
      add_test(NAME ${B_NAME}.growth COMMAND ${B_NAME} ${B_GROWTH})
      set_tests_properties(${B_NAME}.growth PROPERTIES LABELS "bench;growth" TIMEOUT 600
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
endfunction()
