# SPDX-License-Identifier: GPL-3.0-or-later

# The one-file Linux program (scripts/make-portable.sh), linked against a
# static Qt: the faces it draws with inside it, under their licences
# (faces.h); the input methods a static Qt does not link by itself;
# and the C++ runtime linked in, as the systems it runs on have other ones.
set(MATEMATIKA_FACES "" CACHE PATH "The folder of the faces the program carries")
file(GLOB faces LIST_DIRECTORIES false ${MATEMATIKA_FACES}/*.ttf)
if(NOT faces)
    message(FATAL_ERROR "MATEMATIKA_FACES names no folder of faces")
endif()
qt_add_resources(matematika faces PREFIX /faces BASE ${MATEMATIKA_FACES}
    FILES ${faces}
        ${MATEMATIKA_FACES}/LICENSE.Liberation ${MATEMATIKA_FACES}/LICENSE.DejaVu
    # Read where they lie (faces.cpp), so never compressed.
    OPTIONS --no-compress)
qt_import_plugins(matematika
    INCLUDE Qt6::QComposePlatformInputContextPlugin Qt6::QIbusPlatformInputContextPlugin)
target_link_options(matematika PRIVATE -static-libstdc++ -static-libgcc)