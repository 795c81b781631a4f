# Shared settings for our own targets: strict warnings, sources gathered per deliverable,
# and one GoogleTest executable per deliverable whose tests are labelled by suite name:
# suites named OnLab* need the test lab (label "lab", and the CTest fixture "testlab" that starts it),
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

# kestrov_add_tests(<name> LINKS <libs...>): builds tests/*.cpp of the current deliverable into one executable.
function(kestrov_add_tests name)
  # ALONE: lab tests (a gtest filter) that need the lab's server to themselves, because what they check depends
  # on every process of the lab's account; ctest runs them with no other test beside them.
  cmake_parse_arguments(ARG "" "ALONE" "LINKS" ${ARGN})
  kestrov_sources(test_sources "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  add_executable(${name} ${test_sources})
  kestrov_strict_warnings(${name})
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} KestrovTestSupport GTest::gmock GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    KESTROV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KESTROV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name}
    TEST_FILTER "-OnLab*:Ui*"
    PROPERTIES LABELS unit
    NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
  if(ARG_ALONE)
    gtest_discover_tests(${name}
      TEST_FILTER "OnLab*:-${ARG_ALONE}"
      PROPERTIES LABELS lab FIXTURES_REQUIRED testlab
      NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
    gtest_discover_tests(${name}
      TEST_FILTER "${ARG_ALONE}"
      PROPERTIES LABELS lab FIXTURES_REQUIRED testlab RUN_SERIAL TRUE
      NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
  else()
    gtest_discover_tests(${name}
      TEST_FILTER "OnLab*"
      PROPERTIES LABELS lab FIXTURES_REQUIRED testlab
      NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
  endif()
  gtest_discover_tests(${name}
    TEST_FILTER "Ui*"
    PROPERTIES LABELS ui ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
endfunction()
