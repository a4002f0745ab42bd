# SPDX-License-Identifier: GPL-3.0-or-later
# The window's drawings as bitmaps, for a build whose Qt has no SVG module:
# drawn when the program is built, by packaging/bitmaprender.cpp built for
# the machine that builds, at every scale Windows' display settings offer,
# so that no screen needs a bitmap scaled.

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

# Adds to target the bitmaps of one SVG drawing as the resources
# ":/assets/NAME/WIDTHxHEIGHT.png" that app/bitmapdrawing.cpp looks for.
# KIND is "icon" (squares of the icon's sides) or the underlay the window
# lays the picture on, "white" or "transparent".
function(matematika_add_bitmaps target tool svg kind)
    get_filename_component(name ${svg} NAME_WE)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/bitmaps/assets/${name})
    set(files)
    if(kind STREQUAL "icon")
        matematika_scaled_icon_sides(sides)
        foreach(side IN LISTS sides)
            list(APPEND files ${folder}/${side}x${side}.png)
        endforeach()
        set(arguments icon ${svg} ${folder} ${sides})
    else()
        # The names depend on the drawing's own size, read here as the
        # renderer reads it; sizes round as QSizeF::toSize() rounds them.
        file(READ ${svg} text)
        if(NOT text MATCHES "<svg[^>]* width=\"([0-9]+)\" height=\"([0-9]+)\"")
            message(FATAL_ERROR "${svg} does not give its width and height in pixels")
        endif()
        set(width ${CMAKE_MATCH_1})
        set(height ${CMAKE_MATCH_2})
        foreach(scale IN LISTS matematika_screen_scales)
            math(EXPR w "(${width} * ${scale} + 50) / 100")
            math(EXPR h "(${height} * ${scale} + 50) / 100")
            list(APPEND files ${folder}/${w}x${h}.png)
        endforeach()
        set(arguments picture ${svg} ${folder} ${kind} ${matematika_screen_scales})
    endif()
    add_custom_command(OUTPUT ${files}
        COMMAND ${tool} ${arguments}
        DEPENDS ${svg} ${tool}
        COMMENT "Drawing the bitmaps of ${name}.svg"
        VERBATIM)
    qt_add_resources(${target} bitmaps_${name}
        PREFIX /
        BASE ${CMAKE_CURRENT_BINARY_DIR}/bitmaps
        FILES ${files})
    set_property(TARGET ${target} APPEND PROPERTY matematika_bitmaps ${files})
endfunction()
