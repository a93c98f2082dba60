# What `cmake --install` puts under the prefix: the programs, libbrantle,
# the public headers, a CMake package (find_package(brantle), target
# brantle::brantle) and a pkg-config file.

include(CMakePackageConfigHelpers)

set(BRANTLE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/brantle)
set(BRANTLE_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS brantle-trainer brantle-lemmatise rulemeld brantle-pairs brantle-train
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS brantle EXPORT brantleTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/brantle
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/include/brantle/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/brantle)

install(EXPORT brantleTargets NAMESPACE brantle:: DESTINATION ${BRANTLE_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/brantleConfig.cmake.in
  ${PROJECT_BINARY_DIR}/brantleConfig.cmake INSTALL_DESTINATION ${BRANTLE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/brantleConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/brantleConfig.cmake ${PROJECT_BINARY_DIR}/brantleConfigVersion.cmake
  DESTINATION ${BRANTLE_CMAKE_DIR})

# The pkg-config file finds the prefix from its own place, so that the tree
# still works when installed with `cmake --install --prefix` elsewhere than
# CMAKE_INSTALL_PREFIX.
function(brantle_pkgconfig_dir result dir)
  if(IS_ABSOLUTE ${dir})
    set(${result} ${dir} PARENT_SCOPE)
  else()
    set(${result} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
if(IS_ABSOLUTE ${BRANTLE_PKGCONFIG_DIR})
  set(BRANTLE_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH up /prefix/${BRANTLE_PKGCONFIG_DIR} /prefix)
  string(REGEX REPLACE "/$" "" up ${up})
  set(BRANTLE_PC_PREFIX "\${pcfiledir}/${up}")
endif()
brantle_pkgconfig_dir(BRANTLE_PC_LIBDIR ${CMAKE_INSTALL_LIBDIR})
brantle_pkgconfig_dir(BRANTLE_PC_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/brantle.pc.in ${PROJECT_BINARY_DIR}/brantle.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/brantle.pc DESTINATION ${BRANTLE_PKGCONFIG_DIR})
