# Removes what the last `cmake --install` of this build tree put in place, as its manifest
# lists it, and then the directories its installs made (install_directories.txt) that are
# empty now, deepest first; a directory that holds anything stays. Run through the build
# tree's `uninstall` target.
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

set(record ${BUILD_TREE}/install_directories.txt)
if(EXISTS ${record})
    file(STRINGS ${record} made)
    list(SORT made ORDER DESCENDING)
    foreach(directory IN LISTS made)
        if(IS_DIRECTORY ${directory} AND NOT IS_SYMLINK ${directory})
            # rmdir removes a directory only while it is empty.
            execute_process(COMMAND rmdir ${directory} RESULT_VARIABLE kept ERROR_QUIET)
            if(NOT kept)
                message(STATUS "Removing ${directory}")
            endif()
        endif()
    endforeach()
    file(REMOVE ${record})
endif()
