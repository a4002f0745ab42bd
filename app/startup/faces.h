// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The faces the window draws with: the Liberation faces in place of the
// Windows ones the layout names, and DejaVu Sans for the characters
// Liberation lacks. The Debian package depends on fonts-liberation2 and
// fonts-dejavu-core; the one-file Linux program carries these faces inside
// itself, for a system that may have other versions of them or no fonts at
// all; the Windows program carries none and takes the system's.

#include <QByteArrayList>

namespace startup {

// Where Debian's font packages put the faces the package depends on:
// fonts-liberation2 on Debian 12, whose fonts-liberation beside it holds
// Liberation 1; from Debian 13 on, fonts-liberation holds Liberation 2 and
// fonts-liberation2 only depends on it.
QByteArrayList packageFolders();

// Hides every other face of these families from fontconfig, where a system
// has other versions of them beside the package's (fonts-liberation beside
// fonts-liberation2) or beside the carried ones: Qt draws a family's face
// from whichever maker it met first, and may meet the other first. Linux
// alone (fontconfig.cpp), before the application object; nothing is written
// to disk. A system without the package's folders keeps its own faces.
void preferOwnFaces(const QByteArrayList &folders = packageFolders());

// Both need the application object.
void registerFontSubstitutes();
// Registers every carried face with Qt.
void registerCarriedFaces();

} // namespace startup
