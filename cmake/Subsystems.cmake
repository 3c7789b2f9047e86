# Helpers that keep each subsystem's CMakeLists to a line or two.

set(MQ_ROOT "${CMAKE_SOURCE_DIR}")

# mq_subsystem(<target> [DEPENDS <targets...>])
# A static library from every source file below the calling folder. A file
# named main.cpp is a program's entry and stays out of the library, so tests
# linking the library keep their own main.
function(mq_subsystem target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${MQ_ROOT}" "${MQ_GENERATED_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  # A new warning in the game's own code fails its build.
  if(target MATCHES "^game_" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# mq_test(<name> [LIBS <targets...>])
# One GoogleTest executable from every test source below the calling folder.
function(mq_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} mq_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  add_dependencies(${name} mq_assets)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
    DISCOVERY_TIMEOUT 60)
endfunction()

# mq_fuzz_target(<name> SOURCES <files...> LIBS <targets...>)
# With MQ_FUZZ a libFuzzer binary; otherwise a replay binary that ctest runs
# over the target's seed corpus in fuzz/corpus/<name>, so every build keeps
# the entry point compiling and the seeds passing under the sanitizers.
function(mq_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set(corpus "${MQ_ROOT}/fuzz/corpus/${name}")
  if(MQ_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE "${MQ_ROOT}/fuzz/replay_main.cpp")
    add_test(NAME ${name}.corpus COMMAND ${name} "${corpus}")
    set_tests_properties(${name}.corpus PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  endif()
endfunction()

# mq_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(mq_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
