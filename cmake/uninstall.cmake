# Removes what the last `cmake --install` of this build tree put in place, as its manifest
# lists it. Run through the build tree's `uninstall` target.
set(manifest ${BUILD_TREE}/install_manifest.txt)
if(NOT EXISTS ${manifest})
    message(FATAL_ERROR "Nothing to uninstall: ${manifest} does not exist")
endif()
file(STRINGS ${manifest} installed)
foreach(file IN LISTS installed)
    set(file "$ENV{DESTDIR}${file}")
    if(EXISTS ${file} OR IS_SYMLINK ${file})
        message(STATUS "Removing ${file}")
        file(REMOVE ${file})
    endif()
endforeach()
