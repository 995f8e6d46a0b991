# What `cmake --install` puts where. Three components, as the Debian
# packages split it:
#   runtime  libtavrolib1      the library and the code lists (and the docs)
#   dev      libtavrolib-dev   the header, the .so link, the CMake package, tavrolib.pc
#   tavro    tavro             the command-line program and its man page
include(CMakePackageConfigHelpers)

install(TARGETS tavrolib EXPORT tavrolibAlvos
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
install(FILES ${CMAKE_SOURCE_DIR}/include/tavrolib/tavrolib.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tavrolib COMPONENT dev)
install(FILES ${CMAKE_SOURCE_DIR}/data/cfop.res ${CMAKE_SOURCE_DIR}/data/ncm.res
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrolib COMPONENT runtime)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)

# The CMake package: find_package(tavrolib) gives the target tavrolib::tavrolib.
set(_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tavrolib)
install(EXPORT tavrolibAlvos NAMESPACE tavrolib:: FILE tavrolibTargets.cmake
        DESTINATION ${_cmake_dir} COMPONENT dev)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/modelos/tavrolibConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/tavrolibConfig.cmake INSTALL_DESTINATION ${_cmake_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/tavrolibConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/tavrolibConfig.cmake ${CMAKE_BINARY_DIR}/tavrolibConfigVersion.cmake
        DESTINATION ${_cmake_dir} COMPONENT dev)

# pkg-config, with paths relative to its own place so that the prefix can move.
file(RELATIVE_PATH _pc_prefixo ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${CMAKE_SOURCE_DIR}/cmake/modelos/tavrolib.pc.in ${CMAKE_BINARY_DIR}/tavrolib.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/tavrolib.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

if(TARGET tavro)
  install(TARGETS tavro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tavro)
  if(TARGET tavro_man)
    install(FILES ${CMAKE_BINARY_DIR}/tavro.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tavro)
  endif()
endif()

# The Debian packages are made from this installation by debhelper (debian/,
# scripts/pacotes.sh), which splits it by the debian/*.install files.
