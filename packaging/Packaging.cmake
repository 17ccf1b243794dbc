# Where everything goes on `cmake --install`, and the Debian package.
set(MIRELTO_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/mirelto)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/mirelto.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/src/ui/resources/mirelto.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/mirelto-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME mirelto.xml)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/mirelto-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${MIRELTO_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${MIRELTO_DOCDIR}/docs FILES_MATCHING PATTERN "*.png")
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${MIRELTO_DOCDIR} RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirelto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Mirelto developers")
set(CPACK_PACKAGE_CONTACT "The Mirelto developers <mirelto@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "FANUC to OSP NC program converter")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcrypto (SHA-256 of the outputs written), named as well as found by shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libssl3")
# The Japanese texts of the about box and of the comment syntax message.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "FANUC to OSP NC program converter
 Mirelto converts NC part programs written for a FANUC milling control into
 programs for an OSP control. It reads the program block by block, keeps the
 modal state of every block, and rewrites what the OSP control writes
 differently: work offsets become G15H lines, dwells are written in seconds,
 G43 and G49 become G56 and G53, reference returns become Z raises, canned
 cycles get their return-level line, and tool blocks get a tool comment.
 .
 The package holds the desktop window (mirelto), onto which programs are
 dropped, and the command line (mirelto-cli) for scripts.")
include(CPack)
