// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundledfaces.h"

#include <QByteArray>
#include <QDir>
#include <QFontDatabase>
#include <QResource>
#include <QtGlobal>

#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

// The system's configuration as fontconfig would read it, or the one the
// user named; not a configuration of an earlier start of this program.
QByteArray systemConfiguration()
{
    const QByteArray named = qgetenv("FONTCONFIG_FILE");
    if (!named.isEmpty() && !named.startsWith("/proc/self/fd/"))
        return named;
    return QByteArrayLiteral("/etc/fonts/fonts.conf");
}

QByteArray escaped(const QByteArray &text)
{
    return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
}

} // namespace

void preferBundledFaces()
{
    const QResource list(QStringLiteral(":/faces/families"));
    if (!list.isValid())
        return;
    const QByteArray families = list.uncompressedData();
    QByteArray configuration =
        "<?xml version=\"1.0\"?>\n<fontconfig>\n<include ignore_missing=\"yes\">" +
        escaped(systemConfiguration()) + "</include>\n<selectfont><rejectfont>\n";
    for (const QByteArray &family : families.split('\n')) {
        if (!family.trimmed().isEmpty())
            configuration += "<pattern><patelt name=\"family\"><string>" +
                             escaped(family.trimmed()) + "</string></patelt></pattern>\n";
    }
    configuration += "</rejectfont></selectfont>\n</fontconfig>\n";
    // Read by fontconfig through its path and closed with the process; a
    // new start at another scale makes its own.
    const int file = memfd_create("matematika-fonts.conf", MFD_CLOEXEC);
    if (file < 0)
        return;
    if (write(file, configuration.constData(), size_t(configuration.size())) !=
        configuration.size()) {
        close(file);
        return;
    }
    setenv("FONTCONFIG_FILE", ("/proc/self/fd/" + std::to_string(file)).c_str(), 1);
}

void registerBundledFaces()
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

} // namespace platform
