// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/faces.h"

#include <QByteArray>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QtGlobal>

#ifdef MATEMATIKA_CARRIES_FACES
#include <fontconfig/fontconfig.h>
#endif

namespace startup {

void preferBundledFaces()
{
#ifdef MATEMATIKA_CARRIES_FACES
    const QResource list(QStringLiteral(":/faces/families"));
    if (!list.isValid())
        return;
    QByteArray rules = "<?xml version=\"1.0\"?>\n<fontconfig><selectfont><rejectfont>\n";
    for (const QByteArray &family : list.uncompressedData().split('\n')) {
        if (!family.trimmed().isEmpty())
            rules += "<pattern><patelt name=\"family\"><string>" +
                     QString::fromUtf8(family.trimmed()).toHtmlEscaped().toUtf8() +
                     "</string></patelt></pattern>\n";
    }
    rules += "</rejectfont></selectfont></fontconfig>\n";
    // The system's configuration with these rules added, made the current
    // one before Qt asks for it: Qt then finds it loaded and takes it. It
    // lives as long as the process.
    FcConfig *config = FcInitLoadConfig();
    if (!config)
        return;
    if (!FcConfigParseAndLoadFromMemory(
            config, reinterpret_cast<const FcChar8 *>(rules.constData()), FcTrue) ||
        !FcConfigBuildFonts(config) || !FcConfigSetCurrent(config)) {
        qWarning("The system's faces of the carried families stay in use");
    }
#endif
}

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
