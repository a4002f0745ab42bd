// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundledfaces.h"

#include <QByteArray>
#include <QDir>
#include <QFontDatabase>
#include <QResource>
#include <QtGlobal>

namespace platform {

void registerBundledFaces()
{
    // Registered after the system's fonts, a face of the same family, style
    // and maker takes the place of the system's own. Each is handed over
    // where it lies in the program file, stored uncompressed: read from a
    // file, the ten faces would be copied, some 5 MB, and only the pages of
    // them that are drawn from are ever read. No name filter: a wildcard is
    // compiled as a regular expression.
    const QDir folder(QStringLiteral(":/faces"));
    for (const QString &name : folder.entryList(QDir::Files)) {
        if (!name.endsWith(QLatin1String(".ttf")))
            continue;
        const QResource face(folder.filePath(name));
        const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(face.data()),
                                                        qsizetype(face.size()));
        if (face.compressionAlgorithm() != QResource::NoCompression ||
            QFontDatabase::addApplicationFontFromData(data) < 0)
            qWarning("The face %s could not be registered", qPrintable(name));
    }
}

} // namespace platform
