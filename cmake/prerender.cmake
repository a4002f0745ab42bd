# SPDX-License-Identifier: GPL-3.0-or-later

# The window's drawings and the program's icon are SVG files, which only a
# native build reads: tools/prerender renders them into PNG files that the
# program loads as they are, the same on Linux and Windows, and packs the
# Windows icon file. The window's icon, the Windows icon file and the Linux
# icon theme all take the same icon files.
#
# The static Qt of a cross build (Windows, the one-file Linux program) has no
# SVG module: such a build takes the files a native build's target pictures
# renders into its app/pictures, as they are, from the folder that
# MATEMATIKA_PICTURES names, each under the name it has there.
if(WIN32 OR MATEMATIKA_PORTABLE)
    set(matematika_renders OFF)
    set(MATEMATIKA_PICTURES "" CACHE PATH
        "The pictures a native build rendered: its app/pictures, which its target pictures writes")
    if(NOT IS_DIRECTORY "${MATEMATIKA_PICTURES}")
        message(FATAL_ERROR "MATEMATIKA_PICTURES names no folder: \"${MATEMATIKA_PICTURES}\"; "
            "name app/pictures of a native build that has built its target pictures")
    endif()
else()
    set(matematika_renders ON)
    set(prerender prerender) # tools/CMakeLists.txt
endif()

# Windows' display settings, in per cent.
set(matematika_screen_scales 100 125 150 175 200)
# The scales the pictures are rendered at: Windows' and, on Linux, the
# quarter steps the window may run at to fit its screen (app/startup/screenfit.h),
# up to the 300 % of a dense 4K screen. At any other scale the window shows
# the next larger rendering scaled down, above the largest that one scaled up.
set(matematika_picture_scales 100 125 150 175 200 225 250 275 300)
# The icon's sides at 100 %: the title bar and task bar (16, 24, 32), Explorer
# (48, 64, 256) and the Alt+Tab switcher (128); the icon theme's are the same.
set(matematika_icon_sides 16 24 32 48 64 128 256)
# Those the window's own icon offers the title bar and task bar: Qt reads
# every file of a QIcon at once, and X is handed every side it has.
set(matematika_window_icon_sides 16 24 32)
# Those the Windows icon file holds, for Explorer and the task bar.
set(matematika_ico_sides 16 20 24 32 40 48 64 256)

# The sides of the icon at every display scale, each once.
function(matematika_scaled_icon_sides output)
    set(sides)
    set(unscaled ${matematika_icon_sides})
    if(ARGC GREATER 1)
        set(unscaled ${ARGN})
    endif()
    foreach(side IN LISTS unscaled)
        foreach(scale IN LISTS matematika_screen_scales)
            math(EXPR scaled "(${side} * ${scale} + 50) / 100")
            list(APPEND sides ${scaled})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES sides)
    list(SORT sides COMPARE NATURAL)
    set(${output} ${sides} PARENT_SCOPE)
endfunction()

# matematika_picture(<output.png> <file.svg> <percent> <underlay> <part> [WHOLE])
# The rule that renders one picture at one scale onto its underlay (#rrggbb,
# or "transparent"): the part from its top-left corner that the program shows
# (<width>x<height> in logical pixels, or "whole"). Only a native build
# renders.
function(matematika_picture output drawing percent underlay part)
    if(NOT matematika_renders)
        message(FATAL_ERROR "only a native build renders ${output}")
    endif()
    if(part STREQUAL "whole")
        set(part)
    endif()
    get_filename_component(folder ${output} DIRECTORY)
    get_filename_component(name ${drawing} NAME_WE)
    # Onto a colour, the picture comes as two bands (tools/prerender.cpp),
    # unless WHOLE follows: one file, for a test to compare the screen with.
    set(outputs ${output})
    set(mode picture)
    if(ARGV5 STREQUAL "WHOLE")
        set(mode whole)
    elseif(NOT underlay STREQUAL "transparent")
        string(REGEX REPLACE "\\.png$" "-below.png" below ${output})
        list(APPEND outputs ${below})
    endif()
    add_custom_command(OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${prerender} ${mode} ${drawing} ${output} ${percent} ${underlay} ${part}
        DEPENDS ${drawing} ${prerender}
        COMMENT "Rendering ${name} at ${percent} %"
        VERBATIM)
endfunction()

# matematika_add_pictures(<target> <icon.svg>
#     DRAWINGS <file.svg> <underlay> <part> [<file.svg> <underlay> <part>]...)
# Adds to <target> the resources ":/pictures/<name>/<percent>.png" for every
# drawing at every picture scale (and "<percent>-below.png" for one onto a
# colour), and ":/pictures/icon/<side>.png" for the
# window's icon at its sides at every display scale, each the file of that
# name in the folder of the pictures. There the icon files of every side
# stand in ${matematika_icon_folder} for the icon theme, and the Windows icon
# file is ${matematika_ico}.
# A native build renders the folder, <build>/app/pictures, with the target
# pictures; a cross build takes MATEMATIKA_PICTURES, and stops where that
# lacks a file it needs.
function(matematika_add_pictures target icon)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DRAWINGS")
    if(matematika_renders)
        set(base ${CMAKE_CURRENT_BINARY_DIR}/pictures)
    else()
        set(base ${MATEMATIKA_PICTURES})
    endif()
    # Named within the folder.
    set(files)
    list(LENGTH arg_DRAWINGS count)
    math(EXPR last "${count} - 1")
    foreach(k RANGE 0 ${last} 3)
        math(EXPR u "${k} + 1")
        math(EXPR p "${k} + 2")
        list(GET arg_DRAWINGS ${k} drawing)
        list(GET arg_DRAWINGS ${u} underlay)
        list(GET arg_DRAWINGS ${p} part)
        get_filename_component(name ${drawing} NAME_WE)
        foreach(percent IN LISTS matematika_picture_scales)
            set(file ${name}/${percent}.png)
            if(matematika_renders)
                matematika_picture(${base}/${file} ${drawing} ${percent} ${underlay} ${part})
            endif()
            list(APPEND files ${file})
            if(NOT underlay STREQUAL "transparent")
                list(APPEND files ${name}/${percent}-below.png)
            endif()
        endforeach()
    endforeach()

    matematika_scaled_icon_sides(sides)
    matematika_scaled_icon_sides(window_sides ${matematika_window_icon_sides})
    set(icon_files)
    set(window_icon_files)
    foreach(side IN LISTS sides)
        list(APPEND icon_files icon/${side}.png)
        if(side IN_LIST window_sides)
            list(APPEND window_icon_files icon/${side}.png)
        endif()
    endforeach()
    set(ico_inputs)
    foreach(side IN LISTS matematika_ico_sides)
        if(NOT side IN_LIST sides)
            message(FATAL_ERROR "the icon file needs a ${side} px bitmap that is not drawn")
        endif()
        list(APPEND ico_inputs ${base}/icon/${side}.png)
    endforeach()
    set(ico icon.ico)

    set(resources ${files} ${window_icon_files})
    if(matematika_renders)
        list(TRANSFORM icon_files PREPEND ${base}/ OUTPUT_VARIABLE icon_outputs)
        add_custom_command(OUTPUT ${icon_outputs}
            COMMAND ${prerender} icon ${icon} ${base}/icon ${sides}
            DEPENDS ${icon} ${prerender}
            COMMENT "Drawing the icon's bitmaps"
            VERBATIM)
        add_custom_command(OUTPUT ${base}/${ico}
            COMMAND ${prerender} ico ${base}/${ico} ${ico_inputs}
            DEPENDS ${ico_inputs} ${prerender}
            COMMENT "Packing the program's icon file"
            VERBATIM)
        # Every file a cross build may take, built with the program: the icon
        # theme takes the other sides.
        set(rendered ${files} ${icon_files} ${ico})
        list(TRANSFORM rendered PREPEND ${base}/)
        add_custom_target(pictures ALL DEPENDS ${rendered})
        add_dependencies(${target} pictures)
    else()
        set(taken ${resources})
        if(WIN32)
            list(APPEND taken ${ico})
        endif()
        foreach(file IN LISTS taken)
            if(NOT EXISTS ${base}/${file})
                message(FATAL_ERROR "MATEMATIKA_PICTURES (${base}) lacks ${file}, which the "
                    "program takes from it: name app/pictures of a native build that has "
                    "built its target pictures")
            endif()
        endforeach()
    endif()

    list(TRANSFORM resources PREPEND ${base}/)
    # PNG files are compressed already.
    qt_add_resources(${target} pictures PREFIX /pictures BASE ${base}
        FILES ${resources} OPTIONS --no-compress)
    list(TRANSFORM icon_files PREPEND ${base}/)
    set(matematika_icon_folder ${base}/icon PARENT_SCOPE)
    set(matematika_icon_files ${icon_files} PARENT_SCOPE)
    set(matematika_ico ${base}/${ico} PARENT_SCOPE)
endfunction()
