# What `cmake --install` puts where, and the Debian packages CPack makes of
# it. Three components, one package each:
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
  install(FILES ${CMAKE_SOURCE_DIR}/docs/tavro.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tavro)
endif()

# Debian packages: `cpack -G DEB` in the build folder (scripts/pacotes.sh).
set(CPACK_PACKAGE_NAME tavrolib)
set(CPACK_PACKAGE_VENDOR "Tavrolib")
set(CPACK_PACKAGE_CONTACT "Tavrolib <suporte@tavrolib.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Nota Fiscal Paulista files (CAT 102/07 and CAT 98/07)")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev tavro)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libtavrolib1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "Nota Fiscal Paulista file writer: shared library and code lists
 Tavrolib writes the invoice files that a Sao Paulo taxpayer hands in to the
 Nota Fiscal Paulista programme (CAT 102/07 and CAT 98/07), with cfop.res and
 ncm.res.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libtavrolib-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libtavrolib1 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEV_DESCRIPTION "Nota Fiscal Paulista file writer: development files
 The C header, the CMake package (find_package(tavrolib)) and tavrolib.pc.")
set(CPACK_DEBIAN_TAVRO_PACKAGE_NAME tavro)
set(CPACK_DEBIAN_TAVRO_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TAVRO_PACKAGE_DEPENDS "libtavrolib1 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_TAVRO_DESCRIPTION "Nota Fiscal Paulista files from the command line
 tavro sends record files through Tavrolib, checks single values and writes
 the sample files.")
include(CPack)
