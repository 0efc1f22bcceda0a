# `cmake --install build --prefix DIR` stages the three libraries with their public headers and
# a CMake package (find_package(Vandrel) gives Vandrel::vandrel_geometry, Vandrel::clip and
# Vandrel::noise), and the extension Vandrel.so, which Ruby loads from the folder it is in.
include(CMakePackageConfigHelpers)

set(VANDREL_EXTENSION_DIR ${CMAKE_INSTALL_LIBDIR}/vandrel CACHE STRING
    "Where `cmake --install` stages Vandrel.so, relative to the prefix")

install(TARGETS vandrel_geometry clip noise EXPORT VandrelTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# Headers keep their folders, as the sources include them ("Math/float3.h"); the clipping
# library's internals stay behind.
install(DIRECTORY Math Algorithm Time Geometry clipping noise
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vandrel
        FILES_MATCHING PATTERN "*.h"
        PATTERN "internal" EXCLUDE)
install(TARGETS Vandrel LIBRARY DESTINATION ${VANDREL_EXTENSION_DIR})

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Vandrel)
install(EXPORT VandrelTargets NAMESPACE Vandrel:: DESTINATION ${package_dir})
configure_package_config_file(cmake/VandrelConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/VandrelConfig.cmake
                              INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/VandrelConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VandrelConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/VandrelConfigVersion.cmake
        DESTINATION ${package_dir})
