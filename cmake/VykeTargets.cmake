# Helpers that keep every subsystem library and test target alike.

# vyke_add_library(<name> SOURCES ... [LIBS ...])
# One static library per source folder; includes are written from the repository root.
function(vyke_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(VYKE_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# vyke_set_test_compile_flags(<target>): the level and definitions every test file compiles with.
function(vyke_set_test_compile_flags name)
  # Most of the build's time goes into optimising the test files' expanded assertions; the code
  # under test keeps the build's level, the test bodies compile a third faster at -O1.
  # Under the address and undefined-behaviour sanitizers, optimising the instrumented test bodies
  # took most of that build's time (a GL draw test: 17.5 s of processor at -O1, 10 s at -O0); they
  # stay instrumented, unoptimised, while the code under test keeps the build's level.
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" OR CMAKE_BUILD_TYPE STREQUAL "Release")
    if(VYKE_SANITIZE)
      target_compile_options(${name} PRIVATE -O0)
    else()
      target_compile_options(${name} PRIVATE -O1)
    endif()
  endif()
  target_compile_definitions(${name} PRIVATE
    VYKE_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/tests"
    VYKE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Read from a precompiled header, the standard library's inline string code no longer counts
  # as a system header's, and the compiler's known false alarms about std::string's small buffer
  # (a copy "out of the bounds [0, 32]" on a string it has just grown, a literal appended to a
  # moved string "writing 35 bytes into a region of size 16") show in every test that appends to
  # a string. The address sanitizer's suite checks the tests' real bounds.
  if(VYKE_TEST_PRECOMPILED_HEADER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  endif()
endfunction()

# vyke_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT seconds] [RESOURCE_LOCK name])
# A GoogleTest executable whose tests run one process each under CTest, each with a timeout.
# Tests sharing a RESOURCE_LOCK never run at the same time (windows on the one X display take its input focus from each other).
# With VYKE_TEST_DISPLAYS on, the x_display tests instead take one of the virtual displays that
# scripts/test.sh starts, through CTest's resource allocation, and run side by side.
# Executables named in VYKE_THREAD_TESTS get the CTest label "threads"; those in VYKE_LONG_TESTS
# a time-out of 600 s, 1500 s under the sanitizers.
function(vyke_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
  if(name IN_LIST VYKE_LONG_TESTS AND VYKE_SANITIZE)
    set(ARG_TIMEOUT 1500)
  elseif(name IN_LIST VYKE_LONG_TESTS)
    set(ARG_TIMEOUT 600)
  elseif(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  vyke_set_test_compile_flags(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vyke_test_support GTest::gtest GTest::gmock)
  # The headers most test files include are parsed once for all of them (tests/CMakeLists.txt).
  if(VYKE_TEST_PRECOMPILED_HEADER)
    target_precompile_headers(${name} REUSE_FROM vyke_test_precompiled)
  endif()
  set(test_properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_RESOURCE_LOCK STREQUAL "x_display")
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:vyke_test_display>)
    if(VYKE_TEST_DISPLAYS)
      list(APPEND test_properties RESOURCE_GROUPS displays:1)
    else()
      list(APPEND test_properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
  elseif(ARG_RESOURCE_LOCK)
    list(APPEND test_properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  if(name IN_LIST VYKE_THREAD_TESTS)
    list(APPEND test_properties LABELS threads)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${test_properties})
endfunction()

# vyke_add_folder_library(<name> [FOLDERS ...] [LIBS ...])
# The library of the calling source folder, or of the given folders (relative to the calling
# one) when they are one unit: every .cpp in them. Folders without sources yet give an interface
# library, so other folders can already name it. VYKE_FOLDERS records the folders for the
# include check.
function(vyke_add_folder_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LIBS" ${ARGN})
  if(NOT ARG_FOLDERS)
    set(ARG_FOLDERS .)
  endif()
  set(sources)
  set(folders)
  foreach(folder ${ARG_FOLDERS})
    get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ABSOLUTE)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${folder_sources})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    list(APPEND folders ${rel})
  endforeach()
  if(sources)
    vyke_add_library(${name} SOURCES ${sources} LIBS ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    if(ARG_LIBS)
      target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
  endif()
  set_property(TARGET ${name} PROPERTY VYKE_FOLDERS ${folders})
endfunction()
