# Run by `cmake --install` before its other rules: notes, in install_directories.txt beside the
# install manifest, the directories that this install is about to make, for the uninstall
# target to remove once they are empty again. Which those are, the same install into a scratch
# DESTDIR shows. Those that an earlier install of this tree to the same place made, not yet
# uninstalled, stay noted. Noted as on disk, DESTDIR included. A component install (the
# package's) notes nothing.
if(CMAKE_INSTALL_COMPONENT OR DEFINED ENV{TESTDISKSPEED_LISTING_INSTALL})
    return()
endif()
cmake_policy(VERSION 3.21)
set(record ${BUILD_TREE}/install_directories.txt)
set(scratch ${BUILD_TREE}/install-listing)
file(REMOVE_RECURSE ${scratch})
set(install ${CMAKE_COMMAND} --install ${BUILD_TREE} --prefix ${CMAKE_INSTALL_PREFIX})
if(CMAKE_INSTALL_CONFIG_NAME)
    list(APPEND install --config ${CMAKE_INSTALL_CONFIG_NAME})
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${scratch} TESTDISKSPEED_LISTING_INSTALL=1 ${install}
    OUTPUT_QUIET ERROR_VARIABLE error RESULT_VARIABLE failed)
if(failed)
    file(REMOVE_RECURSE ${scratch})
    message(FATAL_ERROR "Could not see where the install goes: ${error}")
endif()
file(GLOB_RECURSE listed LIST_DIRECTORIES true ${scratch}/*)

set(earlier)
if(EXISTS ${record})
    file(STRINGS ${record} earlier)
endif()
set(made)
string(LENGTH ${scratch} skip)
foreach(entry IN LISTS listed)
    if(IS_DIRECTORY ${entry} AND NOT IS_SYMLINK ${entry})
        string(SUBSTRING ${entry} ${skip} -1 path)
        set(directory "$ENV{DESTDIR}${path}")
        if(NOT EXISTS ${directory} OR directory IN_LIST earlier)
            list(APPEND made ${directory})
        endif()
    endif()
endforeach()
file(REMOVE_RECURSE ${scratch})
list(REMOVE_DUPLICATES made)
if(made)
    list(JOIN made "\n" lines)
    file(WRITE ${record} "${lines}\n")
else()
    file(REMOVE ${record})
endif()
