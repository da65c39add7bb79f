# What `cmake --install` puts in place: the runtime, the public headers, the start-up and display
# libraries, the modules, the programs, and a package config so that an application finds it all
# with find_package(qxtoolkit) and links the one target qxtoolkit::toolkit.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# One target for applications: the runtime, the library's header and the programs' start-up,
# which brings the displays.
add_library(qxtoolkit INTERFACE)
add_library(qxtoolkit::toolkit ALIAS qxtoolkit)
set_target_properties(qxtoolkit PROPERTIES EXPORT_NAME toolkit)
target_link_libraries(qxtoolkit INTERFACE qx::program qx::utils_headers)

set(qx_exported qxhost qxscript qxheadless qxprogram qxutils_headers qxtoolkit)
set(QX_PACKAGE_HAS_QT OFF)
if(TARGET qxqt)
  list(APPEND qx_exported qxqt)
  set(QX_PACKAGE_HAS_QT ON)
endif()
if(TARGET qxterminal)
  list(APPEND qx_exported qxterminal)
endif()
install(TARGETS ${qx_exported} EXPORT qxtoolkitTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The modules sit where the runtime looks for them: qx/modules beside libqxhost.so.
install(TARGETS qxutils_module qx_duopick qx_solopick
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/qx/modules)
install(TARGETS formrun pickdemo qxpick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/qxpick.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(qx_header_dirs host/include host/script/include host/headless/include tools/program/include library/include)
if(TARGET qxqt)
  list(APPEND qx_header_dirs host/qt/include)
endif()
if(TARGET qxterminal)
  list(APPEND qx_header_dirs host/terminal/include)
endif()
foreach(dir IN LISTS qx_header_dirs)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endforeach()

install(EXPORT qxtoolkitTargets NAMESPACE qxtoolkit::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qxtoolkit)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/qxtoolkitConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/qxtoolkitConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qxtoolkit)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/qxtoolkitConfigVersion.cmake
  VERSION 1.0.0 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qxtoolkitConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/qxtoolkitConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qxtoolkit)