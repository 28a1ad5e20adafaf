# Installation: the library and its database control, the zurav program, the
# public headers, a CMake package (find_package(zurav), target zurav::zurav)
# and a pkg-config file (zurav.pc).
include(CMakePackageConfigHelpers)

set(ZURAV_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zurav)

# Installed, the program finds the library in the lib folder beside its bin
# folder, and the control finds the library beside itself (the library loads
# the control from its own folder).
set_target_properties(zurav-cli PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
set_target_properties(zurav-control PROPERTIES INSTALL_RPATH "$ORIGIN")

# The public headers are C++17.
target_compile_features(zurav INTERFACE cxx_std_17)

install(TARGETS zurav EXPORT zuravTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS zurav-control LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS zurav-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/zurav
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")

install(EXPORT zuravTargets
  NAMESPACE zurav::
  FILE zuravTargets.cmake
  DESTINATION ${ZURAV_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/zuravConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/zuravConfig.cmake
  INSTALL_DESTINATION ${ZURAV_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/zuravConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/zuravConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/zuravConfigVersion.cmake
  DESTINATION ${ZURAV_PACKAGE_DIR})

# The pkg-config file finds the prefix from its own place, so that an install
# with `cmake --install --prefix` elsewhere is described right.
file(RELATIVE_PATH ZURAV_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" ZURAV_PC_TO_PREFIX "${ZURAV_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/zurav.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/zurav.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zurav.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
