# `cpack -G DEB` in a build tree makes a Debian package of what `cmake --install` installs,
# under /usr, with its library dependencies (Qt's, libmount1 for the mount table,
# libfontconfig1) worked out by dpkg-shlibdeps. In place of the LICENSE, which Debian keeps in
# /usr/share/common-licenses, the package carries Debian's copyright file and changelog;
# `cmake --install` installs the LICENSE and not those.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)

find_program(GZIP gzip REQUIRED)
set(debian_dir ${CMAKE_BINARY_DIR}/debian)
set(changelog ${debian_dir}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/debian/changelog ${debian_dir}/changelog
    COMMAND ${GZIP} -n -9 -f ${debian_dir}/changelog
    DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog
    COMMENT "Compressing the package's changelog"
    VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${changelog}
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

# A stripped install (the package's) drops the compiler's .comment section too, as Debian's
# own packaging does.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program $<TARGET_FILE_NAME:testdiskspeed> $<TARGET_FILE_NAME:testdiskspeed-cli>)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

set(CPACK_PACKAGE_NAME testdiskspeed)
set(CPACK_PACKAGE_VENDOR "The testdiskspeed developers")
set(CPACK_PACKAGE_CONTACT "${TESTDISKSPEED_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Measure how fast a volume writes and reads data")
# One line of the control file per line here, each under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [[
A desktop tool, and a command-line program for servers and scripts, that
write a test file until the volume is full or the user cancels, read it back,
and report the elapsed time and KB/sec of each phase.
The rates are the volume's, not the page cache's.]])
set(CPACK_PACKAGE_HOMEPAGE_URL "${TESTDISKSPEED_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as a plugin, so that dpkg-shlibdeps cannot see it: the history's SQLite driver.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
# Qt's own dialogs and buttons in the languages the programs ship.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
