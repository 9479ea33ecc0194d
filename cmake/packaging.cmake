# The Debian package: `cpack -G DEB` in a configured build tree (scripts/build-deb.sh) packs
# what the install rules install, under /usr, at the project's version.
set(CPACK_PACKAGE_NAME quillbox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orva")
set(CPACK_PACKAGE_CONTACT "Orva <support@orva.cloud>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Source code editor of the Orva suite, with the orva command line")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Quillbox edits the files of one project folder at a time and previews a unified diff "
       "of the edits. Running git, the tests and confirmed patches goes through a local "
       "execution policy and the Local Bridge companion service. The package also holds orva, "
       "the command line of the client SDK.")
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

include(CPack)
