# Sources of a folder for this build: every .cpp below it except the tests' own (*_test.cpp and
# what a testing/ folder holds) and the other system's implementation files (*_win32.cpp /
# *_posix.cpp).
function(diagnosticapp_sources out dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(result "")
  foreach(file IN LISTS all)
    get_filename_component(name "${file}" NAME)
    file(RELATIVE_PATH relative "${dir}" "${file}")
    if(name MATCHES "_test\\.cpp$" OR relative MATCHES "(^|/)testing/"
       OR name MATCHES "_${DIAGNOSTICAPP_OTHER_PLATFORM}\\.cpp$")
      continue()
    endif()
    list(APPEND result "${file}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The tests' sources of a folder for this build: its *_test.cpp files and what its testing/
# folders hold (helpers for the tests, one implementation per system like the code's).
function(diagnosticapp_test_sources out dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(result "")
  foreach(file IN LISTS all)
    get_filename_component(name "${file}" NAME)
    file(RELATIVE_PATH relative "${dir}" "${file}")
    if(NOT (name MATCHES "_test\\.cpp$" OR relative MATCHES "(^|/)testing/")
       OR name MATCHES "_${DIAGNOSTICAPP_OTHER_PLATFORM}(_test)?\\.cpp$")
      continue()
    endif()
    list(APPEND result "${file}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# One test program per library. POSIX runs each case as its own CTest test; under Wine, where
# every process start is slow, the program runs once.
function(diagnosticapp_add_test_program name)
  if(NOT DIAGNOSTICAPP_TESTS)
    return()
  endif()
  cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  # In a unity build a test program's sources are one batch: GoogleTest's templates are then
  # compiled once a program, which nearly halves the processor time its sources take.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 0)
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gmock GTest::gtest_main)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name}
             COMMAND ${DIAGNOSTICAPP_TEST_LAUNCHER} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${DIAGNOSTICAPP_WINE_LOCK})
  else()
    # g3log drops a statement made while no worker is active, saying so on standard error: a
    # test that makes one no longer checks what it meant to.
    set(properties "")
    if(DIAGNOSTICAPP_USE_INSTALLED_G3LOG)
      set(properties PROPERTIES FAIL_REGULAR_EXPRESSION "LOGGER NOT INITIALIZED")
    endif()
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST ${properties})
  endif()
endfunction()
