# The Debian package: `cpack -G DEB` in a configured build tree (scripts/build-deb.sh) packs
# what the install rules install, under /usr, at the project's version.
set(CPACK_PACKAGE_NAME quillbox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orva")
set(CPACK_PACKAGE_CONTACT "Orva <support@orva.cloud>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Source code editor of the Orva suite, with the orva command line")
# Lines of at most 80 characters, as dpkg shows them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Quillbox edits the files of one project folder at a time and previews a\n"
       "unified diff of the edits. Running git, the tests and confirmed patches goes\n"
       "through a local execution policy and the Local Bridge companion service. The\n"
       "package also holds orva, the command line of the client SDK.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orva.cloud")
# The libraries the programs link are found by dpkg-shlibdeps; Qt's platform plugins are loaded
# at run time, so no link names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "git, qt6-wayland")

# What Debian asks of every package in /usr/share/doc/<package>: the machine-readable
# copyright file and the compressed changelog of a native package.
set(QUILLBOX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${QUILLBOX_DOC_DIR})
execute_process(COMMAND date -u -R -d "${QUILLBOX_RELEASE_DATE}"
                OUTPUT_VARIABLE QUILLBOX_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in
               ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
                   COMMAND ${CMAKE_COMMAND} -DPROGRAM=cat
                           -DARGUMENTS=${CMAKE_BINARY_DIR}/debian/changelog
                           -DOUTPUT=${CMAKE_BINARY_DIR}/debian/changelog.gz -DGZIP=ON
                           -P ${PROJECT_SOURCE_DIR}/cmake/write_program_output.cmake
                   DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
                           ${PROJECT_SOURCE_DIR}/cmake/write_program_output.cmake
                   COMMENT "Compressing the Debian changelog" VERBATIM)
add_custom_target(quillbox_debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${QUILLBOX_DOC_DIR})

include(CPack)
