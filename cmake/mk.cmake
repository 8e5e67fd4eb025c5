# Helpers shared by every folder's CMakeLists.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# mk_library(NAME DIR [DEPS ...]): a static library from every .cpp in DIR.
function(mk_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# mk_test(NAME DIR [DEPS ...]): one GoogleTest binary from every .cpp in DIR, its cases registered with CTest.
function(mk_test name dir)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE MK_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "MK_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# mk_bench(NAME SOURCE [DEPS ...]): one Google Benchmark program.
function(mk_bench name source)
  find_package(benchmark REQUIRED)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark_main)
endfunction()

# mk_fuzz(NAME SOURCE [DEPS ...]): one libFuzzer target.
function(mk_fuzz name source)
  add_executable(${name} ${source})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()
