# qx_module(<target> [DEPS <targets...>])
#   A static library of every *.cpp in the current folder (tests/ and *_main.cpp excluded).
#   Adding a file to a module needs no edit here: the glob is re-checked at build time.
#   Test code stays out of the product: a source named like a fixture stops the configuration
#   (fixtures belong in the module's tests/fixtures/, see qx_fixtures).
function(qx_module name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_main\\.cpp$")
  set(fixtures ${srcs})
  list(FILTER fixtures INCLUDE REGEX "[Ff]ixture[^/]*$")
  if(fixtures)
    message(FATAL_ERROR "${name}: test fixtures in a product module (move them to tests/fixtures/): ${fixtures}")
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# qx_use_generated_headers(<target>)
#   The target's sources may include the headers generated at configure time (qx_version.h,
#   qx_install_dirs.h).
function(qx_use_generated_headers target)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()

# qx_fixtures(<target> [DEPS <targets...>])
#   A static library of every tests/fixtures/*.cpp in the current folder: code that builds test
#   content (screens, parts, records). Only test programs, benchmarks and fuzz targets link it;
#   what a shipped program needs of it belongs in a product library (model/builders).
function(qx_fixtures name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# qx_tests(<target> [DEPS <targets...>])
#   One GoogleTest program of every tests/*_test.cpp in the current folder, registered with CTest.
#   QX_TEST_TMP names a scratch folder under the build tree; QX_SOURCE_DIR the repository root.
#   Nothing without QX_TESTS.
function(qx_tests name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT srcs OR NOT QX_TESTS)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    QX_TEST_TMP="${CMAKE_BINARY_DIR}/test-tmp/${name}"
    QX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # One CTest entry per program: the cases of a program run in one process, one after another, so
  # fixtures that share the program's scratch folder never race; the programs run in parallel.
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 1200
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
