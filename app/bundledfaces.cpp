// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundledfaces.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QtGlobal>

namespace platform {

void registerBundledFaces()
{
    // Registered after the system's fonts, a face of the same family, style
    // and maker takes the place of the system's own.
    QDirIterator faces(QStringLiteral(":/faces"), {QStringLiteral("*.ttf")}, QDir::Files);
    while (faces.hasNext()) {
        const QString face = faces.next();
        if (QFontDatabase::addApplicationFont(face) < 0)
            qWarning("The face %s could not be registered", qPrintable(face));
    }
}

} // namespace platform
