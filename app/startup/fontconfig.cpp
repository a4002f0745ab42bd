// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/faces.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtGlobal>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>

namespace startup {
namespace {

// The families the window draws with; the one-file program carries faces of
// these alone (scripts/make-portable.sh).
constexpr std::array drawnFamilies = {"Liberation Serif", "Liberation Sans", "DejaVu Sans"};
// The one of them that draws what the others lack.
constexpr char fallbackFamily[] = "DejaVu Sans";

QByteArray patternOf(const char *element, const QString &value)
{
    return QByteArray("<pattern><patelt name=\"") + element + "\"><string>" +
           value.toHtmlEscaped().toUtf8() + "</string></patelt></pattern>\n";
}

// Liberation 1 has the same family names and other outlines.
constexpr int firstLiberationVersion = 2 << 16; // fontconfig's 16.16 fixed point

bool drawn(FcPattern *face, bool *liberation)
{
    FcChar8 *family = nullptr;
    for (int i = 0; FcPatternGetString(face, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        const QByteArray name(reinterpret_cast<const char *>(family));
        if (std::find(drawnFamilies.begin(), drawnFamilies.end(), name) != drawnFamilies.end()) {
            *liberation = name.startsWith("Liberation");
            return true;
        }
    }
    return false;
}

int integerOf(FcPattern *face, const char *element)
{
    int value = -1;
    FcPatternGetInteger(face, element, 0, &value);
    return value;
}

// Whether a face is one the package depends on. Of Liberation, version 2.
// Of DejaVu Sans, the upright faces of normal width that fonts-dejavu-core
// holds: fonts-dejavu-extra puts its oblique, condensed and light faces of
// the same family into the same folder, and they lack the scripts beyond
// Latin, Greek and Cyrillic. Qt asks the fallback family for the face
// nearest the drawn one's style, so a bold italic text would take its Arabic
// separator from the bold oblique face, find none there and draw nothing;
// with the upright faces alone Qt slants the upright one, as it does where
// no extra face is installed.
bool packagesOwn(FcPattern *face, bool liberation)
{
    if (liberation)
        return integerOf(face, FC_FONTVERSION) >= firstLiberationVersion;
    return integerOf(face, FC_SLANT) == FC_SLANT_ROMAN &&
           integerOf(face, FC_WIDTH) == FC_WIDTH_NORMAL &&
           integerOf(face, FC_WEIGHT) >= FC_WEIGHT_REGULAR;
}

// The files of the package's own faces, read from the caches of the
// package's folders alone: listing them through fontconfig would load and
// build a whole second configuration at every start.
QByteArray ownFaces(FcConfig *config, const QByteArrayList &folders)
{
    QByteArray accepted;
    for (const QByteArray &folder : folders) {
        FcCache *cache =
            FcDirCacheRead(reinterpret_cast<const FcChar8 *>(folder.constData()), FcFalse, config);
        if (!cache)
            continue;
        FcFontSet *faces = FcCacheCopySet(cache);
        for (int i = 0; faces && i < faces->nfont; ++i) {
            FcChar8 *file = nullptr;
            bool liberation = false;
            if (!drawn(faces->fonts[i], &liberation) ||
                FcPatternGetString(faces->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            if (packagesOwn(faces->fonts[i], liberation))
                accepted +=
                    patternOf("file", QString::fromUtf8(reinterpret_cast<const char *>(file)));
        }
        if (faces)
            FcFontSetDestroy(faces);
        FcDirCacheUnload(cache);
    }
    return accepted;
}

} // namespace

QByteArrayList packageFolders()
{
    return {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation",
            "/usr/share/fonts/truetype/dejavu"};
}

void preferOwnFaces(const QByteArrayList &folders)
{
    // Faces that are carried lie inside the program, where fontconfig never
    // sees them: every face it knows of their families is another's.
    const bool carried = QDir(QStringLiteral(":/faces")).exists();
    // The system's configuration with the rules below added, made the
    // current one before Qt asks for it: Qt then finds it loaded and takes it.
    FcConfig *config = FcInitLoadConfig();
    if (!config)
        return;
    QByteArray accepted;
    if (!carried) {
        accepted = ownFaces(config, folders);
        if (accepted.isEmpty()) {
            FcConfigDestroy(config);
            return;
        }
    }
    // A face a pattern of <acceptfont> matches is kept whatever <rejectfont>
    // says of its family.
    QByteArray rules = "<?xml version=\"1.0\"?>\n<fontconfig><selectfont>\n";
    if (!accepted.isEmpty())
        rules += "<acceptfont>\n" + accepted + "</acceptfont>\n";
    rules += "<rejectfont>\n";
    for (const char *family : drawnFamilies)
        rules += patternOf("family", QString::fromUtf8(family));
    rules += "</rejectfont></selectfont>\n";
    // DejaVu Sans right after each Liberation family, as strongly bound:
    // Qt takes the characters Liberation lacks (the Arabic separators) from
    // the first family fontconfig sorts next, and without this that is
    // whichever other face covers the language best, DejaVu Sans Mono or
    // Noto as likely as DejaVu Sans. Only a text with such a character asks.
    for (const char *family : drawnFamilies) {
        if (QByteArray(family) == fallbackFamily)
            continue;
        rules += QByteArray("<match target=\"pattern\"><test name=\"family\"><string>") + family +
                 "</string></test><edit name=\"family\" mode=\"append\" binding=\"strong\">"
                 "<string>" +
                 fallbackFamily + "</string></edit></match>\n";
    }
    rules += "</fontconfig>\n";
    if (!FcConfigParseAndLoadFromMemory(
            config, reinterpret_cast<const FcChar8 *>(rules.constData()), FcTrue) ||
        !FcConfigBuildFonts(config) || !FcConfigSetCurrent(config)) {
        qWarning("Other faces of the families the window draws with stay in use");
    }
    // Made current, fontconfig holds a reference of its own (since 2.11.1),
    // which Qt releases at exit; one more would keep it past that.
    FcConfigDestroy(config);
}

} // namespace startup
