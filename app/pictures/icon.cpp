// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/icon.h"

#include "pictures/picture.h"

#include <QSize>

namespace pictures {

QIcon programIcon()
{
    // The build drew the icon at every side a title bar or task bar asks for
    // at Windows' display scales, from the same drawing, in the same way, as
    // the icon theme's files and the Windows icon file; Qt scales the
    // nearest larger one for any other side.
    QIcon icon;
    const QString folder = QStringLiteral(":/pictures/icon/");
    for (const int side : numberedFiles(folder))
        icon.addFile(folder + QString::number(side) + QLatin1String(".png"), QSize(side, side));
    return icon;
}

} // namespace pictures
