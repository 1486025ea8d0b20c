# Run by cpack after it made the .deb (CPACK_POST_BUILD_SCRIPTS). cpack adds
# a postinst and a postrm that call ldconfig to every package holding a
# shared library in /usr/lib; the package's triggers file already has dpkg
# run ldconfig once after all packages are unpacked, so the .deb is rebuilt
# without those two scripts. A script that does anything besides the call is
# kept, and the package is left as it is when dpkg-deb is missing.
find_program(ERRTXT_DPKG_DEB dpkg-deb)
if(NOT ERRTXT_DPKG_DEB)
  message(WARNING "dpkg-deb not found: the package keeps cpack's ldconfig calls")
  return()
endif()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${ERRTXT_DPKG_DEB} --raw-extract "${deb}" "${tree}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot unpack ${deb}")
  endif()
  set(changed FALSE)
  foreach(script postinst postrm)
    set(path "${tree}/DEBIAN/${script}")
    if(NOT EXISTS "${path}")
      continue()
    endif()
    file(READ "${path}" text)
    # cpack's script: a shell line, set -e, and ldconfig for one action.
    string(REGEX REPLACE "^#!/bin/sh\n\nset -e\n\nif \\[ \"\\$1\" = \"[a-z]+\" \\]; then\n\tldconfig\nfi\n$"
      "" rest "${text}")
    if(rest STREQUAL "")
      file(REMOVE "${path}")
      set(changed TRUE)
    endif()
  endforeach()
  if(changed)
    execute_process(COMMAND ${ERRTXT_DPKG_DEB} --root-owner-group -Zgzip --build "${tree}" "${deb}"
      OUTPUT_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-deb cannot build ${deb} again")
    endif()
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
