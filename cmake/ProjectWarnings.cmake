# Warnings for the project's own targets. They are errors only where asked
# for (ERRTXT_WERROR: the Makefile, CI and developers turn it on), so that a
# newer compiler's new warning never stops someone else's build.
option(ERRTXT_WERROR "Treat the project's warnings as errors" OFF)

function(errtxt_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(ERRTXT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 at -O3 raises false alarms inside the standard library's inlined
  # strings: overlapping memcpy calls of absurd sizes for a string joined
  # with operator+ (-Wrestrict), a string member of a static table "used
  # uninitialized" (-Wmaybe-uninitialized). Kept warnings there, so that
  # they never stop a build; other compilers keep them errors.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-error=restrict -Wno-error=maybe-uninitialized)
  endif()
endfunction()

# A test executable: links GoogleTest, carries the subsystem's CTest label.
# errtxt_test(NAME LABEL label SOURCES ... LIBS ...)
function(errtxt_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  errtxt_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${T_LABEL}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()
