# SPDX-License-Identifier: GPL-3.0-or-later

# The build renders the window's SVG drawings ahead of time, with the
# program's own rendering code (tools/prerender.cpp), into resources the
# program decodes instead of parsing and rendering the drawings while it
# starts. Linux renders them at 1x and 2x and the window draws the SVG at any
# other ratio; Windows' static Qt has no SVG module, so its build renders them
# at every scale Windows' display settings offer, and the icon's bitmaps too.
#
# A cross build names a prerender built for the build machine.
if(WIN32)
    set(MATEMATIKA_PRERENDER "" CACHE FILEPATH
        "prerender built for the machine that builds, rendering the window's drawings")
    if(NOT EXISTS "${MATEMATIKA_PRERENDER}")
        message(FATAL_ERROR "MATEMATIKA_PRERENDER names no prerender program")
    endif()
    set(prerender ${MATEMATIKA_PRERENDER})
else()
    set(prerender prerender) # tools/CMakeLists.txt
endif()

# Windows' display settings, in per cent.
set(matematika_screen_scales 100 125 150 175 200)
# The icon's sides at 100 %: the title bar and task bar (16, 24, 32), Explorer
# (48, 64, 256) and the Alt+Tab switcher (128).
set(matematika_icon_sides 16 24 32 48 64 128 256)

# The sides of the icon at every scale, each once.
function(matematika_scaled_icon_sides output)
    set(sides)
    foreach(side IN LISTS matematika_icon_sides)
        foreach(scale IN LISTS matematika_screen_scales)
            math(EXPR scaled "(${side} * ${scale} + 50) / 100")
            list(APPEND sides ${scaled})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES sides)
    list(SORT sides COMPARE NATURAL)
    set(${output} ${sides} PARENT_SCOPE)
endfunction()

# matematika_prerender(<target> <resource name> PERCENTS <percent>...
#     DRAWINGS <file.svg> <underlay> <part> [<file.svg> <underlay> <part>]...)
# Adds to <target> a resource that holds each drawing as
# ":/prerendered/assets/<name>.svg@<ratio in thousandths>", rendered at each
# percentage onto its underlay (#rrggbb, or "transparent"): the part from its
# top-left corner that the program shows (<width>x<height> in logical pixels,
# or "whole").
function(matematika_prerender target resource)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PERCENTS;DRAWINGS")
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/prerendered)
    set(outputs)
    list(LENGTH arg_DRAWINGS count)
    math(EXPR last "${count} - 1")
    foreach(k RANGE 0 ${last} 3)
        math(EXPR u "${k} + 1")
        math(EXPR p "${k} + 2")
        list(GET arg_DRAWINGS ${k} drawing)
        list(GET arg_DRAWINGS ${u} underlay)
        list(GET arg_DRAWINGS ${p} part)
        get_filename_component(name ${drawing} NAME)
        if(part STREQUAL "whole")
            set(part)
        endif()
        foreach(percent IN LISTS arg_PERCENTS)
            math(EXPR thousandths "${percent} * 10")
            set(output ${folder}/assets/${name}@${thousandths})
            add_custom_command(OUTPUT ${output}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/assets
                COMMAND ${prerender} picture ${drawing} ${output} ${percent} ${underlay} ${part}
                DEPENDS ${drawing} ${prerender}
                COMMENT "Rendering ${name} at ${percent} %"
                VERBATIM)
            list(APPEND outputs ${output})
        endforeach()
    endforeach()
    # Uncompressed, so that the program reads the runs in place.
    qt_add_resources(${target} ${resource} PREFIX /prerendered BASE ${folder}
        FILES ${outputs} OPTIONS --no-compress)
endfunction()

# Adds to <target> the icon's bitmaps as ":/assets/icon/<side>x<side>.png",
# every side at every scale, which app/bitmapdrawing.cpp draws the icon from
# where Qt has no SVG module.
function(matematika_add_icon_bitmaps target svg)
    set(base ${CMAKE_CURRENT_BINARY_DIR}/bitmaps)
    set(folder ${base}/assets/icon)
    matematika_scaled_icon_sides(sides)
    set(files)
    foreach(side IN LISTS sides)
        list(APPEND files ${folder}/${side}x${side}.png)
    endforeach()
    add_custom_command(OUTPUT ${files}
        COMMAND ${prerender} icon ${svg} ${folder} ${sides}
        DEPENDS ${svg} ${prerender}
        COMMENT "Drawing the icon's bitmaps"
        VERBATIM)
    qt_add_resources(${target} icon_bitmaps PREFIX / BASE ${base} FILES ${files})
endfunction()
