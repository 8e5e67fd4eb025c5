# Helpers shared by every folder's CMakeLists.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Packaged resources are baked into this folder; the game reads it by --res, the tests by MK_RES_DIR.
set(MK_RES_DIR "${CMAKE_BINARY_DIR}/res" CACHE PATH "The baked resources the game and the tests read")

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

# mk_test(NAME DIR [DEPS ...]): one GoogleTest binary from every .cpp in DIR, its cases registered with CTest (only
# those matching MK_TEST_FILTER, a --gtest_filter, when the caller sets it).
function(mk_test name dir)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(sources)
    mk_test_program(${name} "${sources}" ${ARGN})
  endif()
endfunction()

# mk_test_program(NAME "SOURCES" [DEPS ...]): mk_test over a chosen list of sources.
function(mk_test_program name sources)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
  # MK_BINARY_DIR: where a test leaves pictures for a person to look at, however it was started.
  target_compile_definitions(${name} PRIVATE MK_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
                                             MK_RES_DIR="${MK_RES_DIR}" MK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(filter "")
  if(MK_TEST_FILTER)
    set(filter TEST_FILTER "${MK_TEST_FILTER}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${filter})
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

# mk_baker(NAME OUTPUTS path... [DEPENDS file...]): the program tools/bake/NAME.cpp, run as `bake_NAME <res dir>` in
# the default build whenever the program or one of the DEPENDS files changes. OUTPUTS are the paths inside res/ it
# writes, exactly as the game names them.
function(mk_baker name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "OUTPUTS;DEPENDS")
  if(NOT arg_OUTPUTS)
    message(FATAL_ERROR "mk_baker(${name}) lists no OUTPUTS.")
  endif()
  add_executable(bake_${name} "${PROJECT_SOURCE_DIR}/tools/bake/${name}.cpp")
  target_link_libraries(bake_${name} PRIVATE mk_bake_kit)
  set(outputs "")
  foreach(path IN LISTS arg_OUTPUTS)
    list(APPEND outputs "${MK_RES_DIR}/${path}")
  endforeach()
  add_custom_command(OUTPUT ${outputs}
                     COMMAND bake_${name} "${MK_RES_DIR}"
                     DEPENDS bake_${name} ${arg_DEPENDS}
                     COMMENT "Baking ${name}"
                     VERBATIM)
  add_custom_target(res_${name} ALL DEPENDS ${outputs})
  set_property(GLOBAL APPEND PROPERTY MK_BAKERS ${name})
  set_property(GLOBAL APPEND PROPERTY MK_BAKED_PATHS ${arg_OUTPUTS})
  set_property(GLOBAL APPEND PROPERTY MK_BAKED_FILES ${outputs})
endfunction()

# mk_bake_test(NAME DIR): the bake tests, run once everything is baked. They learn the bakers and what each was
# declared to write from two generated lists, and find the game's sources for the texts it shows.
function(mk_bake_test name dir)
  # Each baker is a test of its own, so CTest runs them side by side. Under the sanitizers each runs once, which is
  # what finds a memory fault; twice, to compare the bytes, would double the slowest tests there. Plain builds
  # run the twice-and-compare one, which checks all the once-run does.
  if(MK_SANITIZE)
    set(MK_TEST_FILTER "-Bakers/EachBaker.WritesTheSameBytesTwice/*")
  else()
    set(MK_TEST_FILTER "-Bakers/EachBaker.WritesOnlyDeclaredFiles/*")
  endif()
  mk_test(${name} ${dir} mk_bake_kit)
  get_property(bakers GLOBAL PROPERTY MK_BAKERS)
  get_property(paths GLOBAL PROPERTY MK_BAKED_PATHS)
  set(programs "")
  set(targets "")
  foreach(baker IN LISTS bakers)
    list(APPEND programs "$<TARGET_FILE:bake_${baker}>")
    list(APPEND targets res_${baker})
  endforeach()
  string(JOIN "\n" programs_text ${programs})
  string(JOIN "\n" paths_text ${paths})
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/bake/bakers.txt" CONTENT "${programs_text}\n")
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/bake/declared_outputs.txt" CONTENT "${paths_text}\n")
  target_compile_definitions(${name} PRIVATE MK_BAKE_LISTS="${CMAKE_BINARY_DIR}/bake"
                                             MK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(${name} ${targets})
endfunction()
