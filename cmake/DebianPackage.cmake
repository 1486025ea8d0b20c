# cpack makes errtxt_VERSION_ARCH.deb: the program, the module and the
# terminal front end, the platform library with its symlinks, the manual
# pages, the shell completions, and what module writers build against. The
# library dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME errtxt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "errtxt")
set(CPACK_PACKAGE_CONTACT "errtxt maintainers <maintainers@errtxt.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "error text viewports for help viewer pages")
set(CPACK_PACKAGE_DESCRIPTION
  "errtxt shows the entries of error text files in help viewer viewports.\n\
It holds the viewport module, a small window system with a help viewer and a\n\
module loader, and the errtxt program, which runs the module headless or in\n\
a terminal and checks error text files for what a reader's viewport would\n\
get wrong. Headers, a pkg-config file and a CMake package serve the people\n\
who write viewport modules.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform library is the package's own: dpkg-shlibdeps finds it here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ${CMAKE_BINARY_DIR}/lib ${CMAKE_BINARY_DIR}/lib/errtxt)
# A shlibs file and the ldconfig trigger for liberrtxt-platform.so.0.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_STRIP_FILES ON)
include(CPack)
