// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/faces.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtGlobal>

#include <fontconfig/fontconfig.h>

#include <array>

namespace startup {
namespace {

// The families the window draws with; the one-file program carries faces of
// these alone (scripts/make-portable.sh).
constexpr std::array drawnFamilies = {"Liberation Serif", "Liberation Sans", "DejaVu Sans"};

// Where fonts-liberation2 and fonts-dejavu-core put their faces.
constexpr std::array packageFolders = {"/usr/share/fonts/truetype/liberation2",
                                       "/usr/share/fonts/truetype/dejavu"};

QByteArray patternOf(const char *element, const QString &value)
{
    return QByteArray("<pattern><patelt name=\"") + element + "\"><string>" +
           value.toHtmlEscaped().toUtf8() + "</string></patelt></pattern>\n";
}

} // namespace

void preferOwnFaces()
{
    // Faces that are carried lie inside the program, where fontconfig never
    // sees them: every face it knows of their families is another's.
    const bool carried = QDir(QStringLiteral(":/faces")).exists();
    QByteArray accepted;
    if (!carried) {
        for (const char *folder : packageFolders) {
            const QDir faces(QString::fromUtf8(folder));
            // No name filter: a wildcard is compiled as a regular expression.
            for (const QString &name : faces.entryList(QDir::Files))
                accepted += patternOf("file", faces.filePath(name));
        }
        if (accepted.isEmpty())
            return;
    }
    // A face a pattern of <acceptfont> matches is kept whatever <rejectfont>
    // says of its family.
    QByteArray rules = "<?xml version=\"1.0\"?>\n<fontconfig><selectfont>\n";
    if (!accepted.isEmpty())
        rules += "<acceptfont>\n" + accepted + "</acceptfont>\n";
    rules += "<rejectfont>\n";
    for (const char *family : drawnFamilies)
        rules += patternOf("family", QString::fromUtf8(family));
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
        qWarning("Other faces of the families the window draws with stay in use");
    }
}

} // namespace startup
