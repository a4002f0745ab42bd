// SPDX-License-Identifier: GPL-3.0-or-later
// The layout's "MS Sans Serif" is drawn with Microsoft Sans Serif on Windows
// (see layoutfaces.h); where even that is missing (Wine), with the face the
// Linux build draws it with. Set up when the application object is created,
// as regionalsettings.cpp is, and for the same reason linked as objects.
#include <QCoreApplication>
#include <QFont>
#include <QString>

namespace {

void substituteFaces()
{
    QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"),
                              QStringLiteral("Liberation Sans"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(substituteFaces)
