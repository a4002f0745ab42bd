// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/faces.h"

#include <QByteArray>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QtGlobal>

namespace startup {

void registerFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    // The layout's sans face on Windows (layout/form1.cpp), where even that is
    // missing (Wine).
    QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"),
                              QStringLiteral("Liberation Sans"));
}

void registerCarriedFaces()
{
    // Each is handed over where it lies in the program file, stored
    // uncompressed: read from a file, the faces would be copied at every
    // start, and only the pages of them that are drawn from are ever read.
    // No name filter: a wildcard is compiled as a regular expression.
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

} // namespace startup
