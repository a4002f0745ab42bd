// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/icon.h"

#include <QDir>
#include <QSize>

namespace pictures {

QIcon programIcon()
{
    // The build drew the icon at every side a title bar or task bar asks for
    // at Windows' display scales, from the same drawing, in the same way, as
    // the icon theme's files and the Windows icon file; Qt scales the
    // nearest larger one for any other side.
    QIcon icon;
    const QDir folder(QStringLiteral(":/pictures/icon"));
    // No name filter: a wildcard is compiled as a regular expression, which
    // alone costs the start-up some 400 KiB.
    for (const QString &file : folder.entryList(QDir::Files)) {
        bool whole = false;
        const int side = QStringView(file).chopped(4).toInt(&whole);
        if (whole && side > 0 && file.endsWith(QLatin1String(".png")))
            icon.addFile(folder.filePath(file), QSize(side, side));
    }
    return icon;
}

} // namespace pictures
