# For the people who write modules: a CMake package (find_package(errtxt)
# gives errtxt::platform) and a pkg-config file (errtxt-platform), both
# naming the folder where the program looks for modules.
include(CMakePackageConfigHelpers)

set(ERRTXT_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/errtxt)
install(EXPORT errtxtTargets NAMESPACE errtxt:: FILE errtxtTargets.cmake
  DESTINATION ${ERRTXT_CMAKE_PACKAGE_DIR})
configure_package_config_file(cmake/errtxtConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/errtxtConfig.cmake
  INSTALL_DESTINATION ${ERRTXT_CMAKE_PACKAGE_DIR}
  PATH_VARS ERRTXT_MODULE_INSTALL_DIR)
# The interface version is the SONAME's: 0.x.y is compatible with 0.x.z only.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/errtxtConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${CMAKE_BINARY_DIR}/package/errtxtConfig.cmake
  ${CMAKE_BINARY_DIR}/package/errtxtConfigVersion.cmake
  DESTINATION ${ERRTXT_CMAKE_PACKAGE_DIR})

file(RELATIVE_PATH ERRTXT_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" ERRTXT_PC_TO_PREFIX "${ERRTXT_PC_TO_PREFIX}")
configure_file(cmake/errtxt-platform.pc.in ${CMAKE_BINARY_DIR}/package/errtxt-platform.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/errtxt-platform.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
