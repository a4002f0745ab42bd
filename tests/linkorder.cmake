# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the program names its libraries in the order its start-up
# looks symbols up in: C, C++, Qt Core, Gui and Widgets first. A sanitizer's
# runtime, which must come first, is passed over.
# Usage: cmake -DPROGRAM=<file> -P linkorder.cmake
execute_process(COMMAND readelf --dynamic ${PROGRAM} OUTPUT_VARIABLE dynamic
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]*\\]" entries "${dynamic}")
set(needed)
foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" library "${entry}")
    if(NOT library MATCHES "^lib(a|ub|l|t)san\\.")
        list(APPEND needed ${library})
    endif()
endforeach()
set(expected libc.so.6 libstdc++.so.6 libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6)
list(LENGTH expected count)
list(SUBLIST needed 0 ${count} first)
if(NOT first STREQUAL expected)
    message(FATAL_ERROR "the program names ${needed}; the first should be ${expected}")
endif()
message(STATUS "libraries in look-up order: ${needed}")
