# SPDX-License-Identifier: GPL-3.0-or-later

# The program's version: 1.0 followed by the number of commits up to the one
# built, so that the package of every later commit upgrades the one
# installed. The window's own title and About keep saying v1.0.
#
# Included by the top CMakeLists.txt; also run as a script, by the package
# checks, to learn the version of another commit:
#   cmake -DMATEMATIKA_COMMIT=HEAD~1 -P cmake/version.cmake
# prints that commit's version, or nothing when the commit does not exist.

set(matematika_version_base 1.0)

if(NOT DEFINED MATEMATIKA_COMMIT)
    set(MATEMATIKA_COMMIT HEAD)
endif()
get_filename_component(matematika_source_dir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

function(matematika_git output)
    execute_process(COMMAND git -C ${matematika_source_dir} ${ARGN}
        OUTPUT_VARIABLE text RESULT_VARIABLE failed
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(failed)
        set(text "")
    endif()
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

matematika_git(matematika_commit_count rev-list --count ${MATEMATIKA_COMMIT} --)
matematika_git(matematika_commit_hash log -1 --format=%h ${MATEMATIKA_COMMIT} --)
# Dates of the commit, so that two builds of it carry the same ones: for the
# changelog (RFC 2822), the manual pages (ISO 8601) and SOURCE_DATE_EPOCH.
matematika_git(matematika_commit_date_rfc log -1 --format=%cD ${MATEMATIKA_COMMIT} --)
matematika_git(matematika_commit_date log -1 --format=%cs ${MATEMATIKA_COMMIT} --)
matematika_git(matematika_commit_epoch log -1 --format=%ct ${MATEMATIKA_COMMIT} --)
matematika_git(matematika_shallow rev-parse --is-shallow-repository)

if(matematika_commit_count MATCHES "^[0-9]+$")
    set(matematika_version ${matematika_version_base}.${matematika_commit_count})
    if(matematika_shallow STREQUAL "true" AND NOT CMAKE_SCRIPT_MODE_FILE)
        message(WARNING "A shallow clone counts only the commits it holds: version ${matematika_version} is lower than the real one")
    endif()
elseif(CMAKE_SCRIPT_MODE_FILE)
    return()
else()
    # A copy of the sources without their history: lower than any commit's.
    set(matematika_version ${matematika_version_base}.0)
    set(matematika_commit_hash "")
    set(matematika_commit_date_rfc "Sun, 20 Dec 2026 12:00:00 +0000")
    set(matematika_commit_date 2026-12-20)
    set(matematika_commit_epoch 1797768000)
    message(WARNING "Not a git checkout: building version ${matematika_version}")
endif()

if(CMAKE_SCRIPT_MODE_FILE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${matematika_version})
endif()
