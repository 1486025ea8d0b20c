# cpack makes errtxt_VERSION_ARCH.deb: the program, the module and the
# terminal front end, the platform library with its symlinks, the manual
# pages, the shell completions, and what module writers build against, with
# the copyright file and the changelog that every Debian package carries. The
# library dependencies come from dpkg-shlibdeps.
set(ERRTXT_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/packaging/debian)

# /usr/share/doc/errtxt/: the copyright file as it is, the changelog
# compressed as Debian's policy has it.
set(ERRTXT_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${ERRTXT_CHANGELOG_GZ}
  COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" ${ERRTXT_DEBIAN_DIR}/changelog ${ERRTXT_CHANGELOG_GZ}
  DEPENDS ${ERRTXT_DEBIAN_DIR}/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(errtxt_changelog ALL DEPENDS ${ERRTXT_CHANGELOG_GZ})
install(FILES ${ERRTXT_DEBIAN_DIR}/copyright ${ERRTXT_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${ERRTXT_DEBIAN_DIR}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME errtxt)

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
# The shlibs file names the platform library alone: the modules are loaded
# by path, never linked against, and have no soname to list. The triggers
# file has dpkg refresh the library cache (ldconfig) when the library comes
# or goes.
configure_file(${ERRTXT_DEBIAN_DIR}/shlibs.in ${CMAKE_BINARY_DIR}/package/debian/shlibs @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_BINARY_DIR}/package/debian/shlibs ${ERRTXT_DEBIAN_DIR}/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_POST_BUILD_SCRIPTS ${ERRTXT_DEBIAN_DIR}/replace_ldconfig_calls.cmake)
set(CPACK_STRIP_FILES ON)
include(CPack)
