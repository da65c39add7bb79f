# What `cmake --install` puts in place: the runtime and its libraries, the public headers, the
# modules and the displays' plug-ins, the programs with their manual pages and qxpick's shell
# completion, a CMake package with its components and qx_add_module, and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# One target for applications: the runtime, the library's header and the programs' start-up,
# which loads whichever display a program runs on.
add_library(qxtoolkit INTERFACE)
add_library(qxtoolkit::toolkit ALIAS qxtoolkit)
set_target_properties(qxtoolkit PROPERTIES EXPORT_NAME toolkit)
target_link_libraries(qxtoolkit INTERFACE qx::program qx::utils_headers)

# The package's components: the headless runtime is the package itself; the Qt and terminal
# displays' libraries, for an application that makes their windows or screens itself, are
# components of their own, so that only a project that asks for the Qt one needs Qt's CMake files.
set_target_properties(qxstamp PROPERTIES EXPORT_NAME qxstamp)
install(TARGETS qxhost qxscript qxheadless qxprogram qxutils_headers qxtoolkit EXPORT qxtoolkitTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# qxstamp is a tool of the build of modules (qx_add_module), not a command for users.
install(TARGETS qxstamp EXPORT qxtoolkitTargets RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/qxtoolkit)
if(TARGET qxqt)
  install(TARGETS qxqt EXPORT qxtoolkitQtTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(EXPORT qxtoolkitQtTargets NAMESPACE qxtoolkit:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qxtoolkit)
endif()
if(TARGET qxterminal)
  install(TARGETS qxterminal EXPORT qxtoolkitTerminalTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(EXPORT qxtoolkitTerminalTargets NAMESPACE qxtoolkit:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qxtoolkit)
endif()

# The modules sit where the runtime looks for them, qx/modules beside libqxhost.so, and the
# displays' plug-ins beside them in qx/displays.
install(TARGETS qxutils_module qx_duopick qx_solopick LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/qx/modules)
get_property(qx_display_plugins GLOBAL PROPERTY QX_DISPLAY_PLUGINS)
install(TARGETS ${qx_display_plugins} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/qx/displays)
install(TARGETS formrun pickdemo qxpick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The manual pages, with the version filled in.
foreach(page formrun pickdemo qxpick)
  configure_file(${PROJECT_SOURCE_DIR}/docs/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/tools/qxpick/qxpick.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME qxpick)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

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

# What an application's build needs for a module of its own: qx_add_module, and the blank stamp
# it compiles into each module.
set(QX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/qxtoolkit)
set(QX_INSTALL_STAMPDIR ${CMAKE_INSTALL_DATADIR}/qxtoolkit/stamp)
install(FILES ${PROJECT_SOURCE_DIR}/host/stamp/slot.cpp ${PROJECT_SOURCE_DIR}/host/stamp/note.hpp
  DESTINATION ${QX_INSTALL_STAMPDIR})
install(EXPORT qxtoolkitTargets NAMESPACE qxtoolkit:: DESTINATION ${QX_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/qxtoolkitConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/qxtoolkitConfig.cmake
  INSTALL_DESTINATION ${QX_INSTALL_CMAKEDIR}
  PATH_VARS QX_INSTALL_STAMPDIR)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/qxtoolkitConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qxtoolkitConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/qxtoolkitConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/QxModule.cmake
  DESTINATION ${QX_INSTALL_CMAKEDIR})

# pkg-config, for a build without CMake: the start-up, the script layer and the runtime. The
# prefix is found from the file's own place, so that an installed tree can be moved.
file(RELATIVE_PATH QX_PC_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
configure_file(${PROJECT_SOURCE_DIR}/cmake/qxtoolkit.pc.in ${CMAKE_CURRENT_BINARY_DIR}/qxtoolkit.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qxtoolkit.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
