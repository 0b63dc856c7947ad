# Installation layout and the Debian package: `cmake --install build` and `cpack -G DEB` (in build/).
include(GNUInstallDirs)

install(TARGETS yearend RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(YEAREND_GUI)
  install(TARGETS yearend-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/yearend-gui.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/yearend-gui.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The XML documents' schemas, for an office that checks a document itself (xmllint --schema); the program
# carries its own copy.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/schemas/ DESTINATION ${CMAKE_INSTALL_DATADIR}/yearend/schemas)

set(CPACK_PACKAGE_NAME yearend)
set(CPACK_PACKAGE_VENDOR "Year-end module team")
set(CPACK_PACKAGE_CONTACT "Year-end module team <yearend@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Singapore payroll year end: CPF, IR8A forms and IRAS e-Submission files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "From one year of payroll history the year-end module recomputes the CPF split, prepares the IR8A, IR8S, "
    "Appendix 8A and 8B figures, writes the IRAS e-Submission files and prints the forms. yearend-gui is the "
    "desktop program, yearend the command line.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Debian 12 runtime packages: the libraries both programs link (or will, as the features land), the Qt
# platform plugins the desktop program needs to open a window, and the font the reports are laid out in.
set(YEAREND_DEB_DEPENDS
    "libc6"
    "libstdc++6"
    "libgcc-s1"
    "libqt6core6 (>= 6.4)"
    "libqt6gui6 (>= 6.4)"
    "libqt6widgets6 (>= 6.4)"
    "libqt6printsupport6 (>= 6.4)"
    "libqt6pdf6 (>= 6.4)"
    "qt6-qpa-plugins"
    "libsqlite3-0 (>= 3.40)"
    "libqpdf29"
    "libcurl4"
    "libfreexl1"
    "libzip4"
    "libcsv3"
    "libpq5"
    "libcups2"
    "libfreetype6"
    "libssl3"
    "libxml2"
    "fonts-dejavu-core")
list(JOIN YEAREND_DEB_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)

if(YEAREND_TESTS)
  add_test(NAME DebPackageTest
           COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/DebPackageTest.sh ${PROJECT_BINARY_DIR} ${YEAREND_GUI})
  set_tests_properties(DebPackageTest PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
