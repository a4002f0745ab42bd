// SPDX-License-Identifier: GPL-3.0-or-later
#include "identity.h"

#include <QDir>
#include <QSize>

namespace platform {

QIcon programIcon()
{
    // The build drew the icon at every side a task bar, title bar or
    // Explorer asks for at Windows' display scales, the same files the icon
    // theme and the Windows icon file hold; Qt reads one only when its size
    // is first asked for, and scales the nearest larger one for any other.
    QIcon icon;
    const QDir folder(QStringLiteral(":/pictures/icon"));
    for (const QString &file : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        bool whole = false;
        const int side = QStringView(file).chopped(4).toInt(&whole);
        if (whole && side > 0)
            icon.addFile(folder.filePath(file), QSize(side, side));
    }
    return icon;
}

} // namespace platform
