# pollinet_core_library(NAME [DEPENDS targets...])
# One library per core subsystem, made of every .cpp in the calling folder. Includes are written
# from src/, as in "core/engine/RunOptions.h", but a library sees only its own folder and those of
# the libraries it depends on: each gets an include root of its own in the build tree holding just
# core/NAME. So an include across a forbidden arrow fails to build.
function(pollinet_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root}/core)
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/core/${name} SYMBOLIC)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(pollinet_${name} STATIC ${sources})
  target_include_directories(pollinet_${name} PUBLIC ${root})
  target_link_libraries(pollinet_${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# pollinet_program(TARGET): one of the two programs, with its version block, installed to bin/.
# Both are built into build/bin/, side by side as an installation holds them: a copy in a folder
# of its own keeps its settings beside itself, so in the build tree the runner reads the
# settings.ini the window writes.
function(pollinet_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  pollinet_version_block(${target})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# pollinet_test(NAME [LIBS targets...])
# One test executable per area, made of every .cpp in the calling folder; each GoogleTest case is
# its own CTest test.
function(pollinet_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE POLLINET_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "POLLINET_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
