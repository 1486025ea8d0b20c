# The C++ run time of the shipped binaries. With ERRTXT_STATIC_RUNTIME, the
# program, the platform library and the terminal front end each carry their
# own copy of libstdc++ and libgcc, linked in and kept local (nothing of it
# is exported), and the module links no C++ library at all: it needs none.
# A process then starts without the dynamic linker loading and relocating
# libstdc++.so, most of a short command's start-up. No C++ library type
# crosses the platform's C interface or the module's, so every copy keeps
# to itself. The sanitizers need the shared run time: off with them.
if(ERRTXT_SANITIZE OR ERRTXT_FUZZ)
  set(ERRTXT_STATIC_RUNTIME_DEFAULT OFF)
else()
  set(ERRTXT_STATIC_RUNTIME_DEFAULT ON)
endif()
option(ERRTXT_STATIC_RUNTIME
  "Link the C++ run time statically and privately into the program and the platform library"
  ${ERRTXT_STATIC_RUNTIME_DEFAULT})
if(ERRTXT_STATIC_RUNTIME AND (ERRTXT_SANITIZE OR ERRTXT_FUZZ))
  message(FATAL_ERROR "ERRTXT_STATIC_RUNTIME cannot be combined with the sanitizers")
endif()

# A shipped program or library: its own private copy of the run time.
# Libraries of which it uses nothing (libm) are not named either.
function(errtxt_private_runtime target)
  if(ERRTXT_STATIC_RUNTIME)
    target_link_options(${target} PRIVATE
      -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL -Wl,--as-needed)
  endif()
endfunction()

# The module: linked by the C driver, so that no C++ library is given to the
# linker for its own sake, and with --as-needed, so that the C++ libraries
# CMake still names for the C++ objects are left out when nothing of them is
# used (module_symbols_test checks the result).
function(errtxt_runtime_free_module target)
  if(ERRTXT_STATIC_RUNTIME)
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C)
    target_link_options(${target} PRIVATE -Wl,--as-needed)
  endif()
endfunction()
