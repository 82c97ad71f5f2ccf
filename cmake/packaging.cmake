# `cpack -G DEB` in a build tree makes a Debian package of what `cmake --install` installs,
# under /usr, with its library dependencies worked out by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME testdiskspeed)
set(CPACK_PACKAGE_VENDOR "The testdiskspeed developers")
set(CPACK_PACKAGE_CONTACT "${TESTDISKSPEED_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Measure how fast a volume writes and reads data")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop tool that writes a test file until the volume is full or the user cancels, reads it back, and reports the elapsed time and KB/sec of each phase. The rates are the volume's, not the page cache's.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TESTDISKSPEED_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
