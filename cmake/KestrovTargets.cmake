# Shared settings for our own targets: strict warnings, sources gathered per deliverable,
# and one GoogleTest executable per deliverable whose tests are labelled by suite name:
# suites named OnLab* need the test lab (label "lab", and the CTest fixture "testlab" that starts it; a parameterised
# suite's instances are named "<instances>/OnLab…"),
# Ui* draw widgets (label "ui"),
# everything else is a pure unit test (label "unit").

function(kestrov_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang flags libstdc++ 12's own std::stable_sort as deprecated C++17 use; g++ keeps the error.
    target_compile_options(${target} PRIVATE -Wno-error=deprecated-declarations)
  endif()
endfunction()

# kestrov_sources(<var> <dir>): every .cpp/.h below <dir>, re-globbed when files are added.
function(kestrov_sources var dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.qrc")
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# kestrov_test_paths(<target> <defines>): adds `defines` (which may hold generator expressions) to the test
# target's own TestPaths.h, a header in the build tree.
function(kestrov_test_paths target defines)
  set_property(TARGET ${target} APPEND_STRING PROPERTY KESTROV_TEST_PATHS "${defines}")
endfunction()

# kestrov_add_tests(<name> LINKS <libs...>): builds tests/*.cpp of the current deliverable into one executable.
function(kestrov_add_tests name)
  # UNDER_X: suites (a gtest filter) that need an X display; the caller adds the ctest entry that runs them under
  # one, and they get no plain entry, where they could only skip.
  cmake_parse_arguments(ARG "" "UNDER_X" "LINKS" ${ARGN})
  kestrov_sources(test_sources "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  add_executable(${name} ${test_sources})
  kestrov_strict_warnings(${name})
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} KestrovTestSupport GTest::gmock GTest::gtest)
  # The source and data folders reach the tests through a header in the build tree, included only where they are
  # used: an absolute path in a compile flag would make every test file's compile differ between two checkouts, and
  # none of them would come from the compiler cache in a fresh clone.
  set(paths_folder "${CMAKE_CURRENT_BINARY_DIR}/${name}-paths")
  file(GENERATE OUTPUT "${paths_folder}/TestPaths.h"
       CONTENT "#pragma once\n$<GENEX_EVAL:$<TARGET_PROPERTY:${name},KESTROV_TEST_PATHS>>")
  target_include_directories(${name} PRIVATE "${paths_folder}")
  kestrov_test_paths(${name}
    "#define KESTROV_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\"\n#define KESTROV_TEST_DATA_DIR \"${CMAKE_CURRENT_SOURCE_DIR}/tests/data\"\n")
  # gtest filters: each group's pattern, then "-" and the patterns it leaves to another entry.
  set(lab_filter "OnLab*:*/OnLab*")
  set(ui_filter "Ui*")
  if(ARG_UNDER_X)
    string(APPEND lab_filter ":-${ARG_UNDER_X}")
    string(APPEND ui_filter ":-${ARG_UNDER_X}")
  endif()
  gtest_discover_tests(${name}
    TEST_FILTER "-OnLab*:*/OnLab*:Ui*"
    PROPERTIES LABELS unit
    NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
  gtest_discover_tests(${name}
    TEST_FILTER "${lab_filter}"
    PROPERTIES LABELS lab FIXTURES_REQUIRED testlab
    NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
  gtest_discover_tests(${name}
    TEST_FILTER "${ui_filter}"
    PROPERTIES LABELS ui ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
endfunction()
