// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time helper: the one renderer of the window's SVG drawings and of the
// program's icon. It writes plain PNG files, which the program loads as they
// are, so a Qt without its SVG module shows the same pixels.
//
//     prerender picture <drawing.svg> <output.png> <percent> <underlay> [<w>x<h>]
//         the drawing, or the part of it from its top-left corner that the
//         window shows, at its natural size and a device pixel ratio of
//         percent / 100, onto a plain colour (#rrggbb or "transparent");
//         onto a colour, as two bands around the block at its bottom right
//         where only that colour shows: <output.png> the whole width from
//         the top, naming the colour in its text "plain", and
//         <output>-below.png the rest, from the left edge
//     prerender whole <drawing.svg> <output.png> <percent> <underlay> [<w>x<h>]
//         the same in one file, as a test compares the screen with it
//     prerender icon <drawing.svg> <folder> <side>...
//         the drawing filling squares of these sides, as <side>.png
//     prerender ico <output.ico> <square.png>...
//         the PNGs, each at most 256 pixels wide, as one Windows icon file

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSize>
#include <QStringList>
#include <QSvgRenderer>
#include <QtEndian>
#include <QTextStream>

#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

namespace {

constexpr int maximumSide = 16384;
constexpr int maximumPercent = 1600;

QTextStream &errors()
{
    static QTextStream stream(stderr);
    return stream;
}

std::optional<int> parseWhole(const QString &text, int largest)
{
    const QByteArray bytes = text.toLatin1();
    int value = 0;
    const auto [end, error] = std::from_chars(bytes.cbegin(), bytes.cend(), value);
    if (error != std::errc() || end != bytes.cend() || value < 1 || value > largest)
        return std::nullopt;
    return value;
}

// 712x499.
std::optional<QSize> parseSize(const QString &text)
{
    const QStringList sides = text.split(QLatin1Char('x'));
    if (sides.size() != 2)
        return std::nullopt;
    const std::optional<int> width = parseWhole(sides[0], maximumSide);
    const std::optional<int> height = parseWhole(sides[1], maximumSide);
    if (!width || !height)
        return std::nullopt;
    return QSize(*width, *height);
}

// The part of the drawing the window shows, onto what lies under it there:
// rendered onto a plain colour the image needs no alpha channel, and the
// window copies it instead of blending it.
QImage drawingPart(QSvgRenderer &drawing, QSize extent, qreal ratio, const QColor &underlay)
{
    const QSize natural = drawing.defaultSize();
    const QSize reach = extent.isEmpty() ? natural : extent.boundedTo(natural);
    QImage image((QSizeF(reach) * ratio).toSize(), underlay.alpha() == 255
                                                       ? QImage::Format_RGB32
                                                       : QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(underlay);
    QPainter painter(&image);
    drawing.render(&painter, QRectF(QPointF(0, 0), QSizeF(natural)));
    painter.end();
    return image;
}

// Where a picture onto a plain colour leaves its bottom right to that colour
// alone (the backdrop's page), that block is neither stored nor held by the
// window, which fills it instead: decoded, the whole backdrop would be the
// largest allocation of the start-up. Its top and left edges lie on whole
// logical pixels, so that the window places both bands and the block exactly.
struct Bands {
    int top = 0;  // rows of the first band, the whole width
    int left = 0; // columns of the second, under it
};

Bands bandsAround(const QImage &image, int percent, QRgb plain)
{
    const int width = image.width();
    const int height = image.height();
    // Device pixels per whole step of logical ones.
    const int step = percent / std::gcd(percent, 100);
    const auto roundUp = [step](int value) { return (value + step - 1) / step * step; };
    // From each row on, the column from which every row below is plain.
    std::vector<int> plainFrom(std::size_t(height) + 1, 0);
    for (int y = height - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int x = width;
        while (x > 0 && row[x - 1] == plain)
            --x;
        plainFrom[std::size_t(y)] = std::max(x, plainFrom[std::size_t(y) + 1]);
    }
    // Neither band is empty: the block may be.
    Bands best{std::max(1, height - 1), width};
    qint64 least = std::numeric_limits<qint64>::max();
    for (int top = step; top < height; top += step) {
        const int left = std::max(step, std::min(width, roundUp(plainFrom[std::size_t(top)])));
        const qint64 held = qint64(width) * top + qint64(left) * (height - top);
        if (held < least) {
            least = held;
            best = {top, left};
        }
    }
    return best;
}

bool savePng(const QImage &image, const QString &name)
{
    QSaveFile file(name);
    // Quality 0 is zlib's strongest compression: the files travel inside
    // the program, and the pages of it that start up are all read.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && image.save(&file, "PNG", 0) &&
           file.commit();
}

int renderPicture(const QStringList &arguments, bool whole)
{
    if (arguments.size() != 4 && arguments.size() != 5)
        return -1;
    const QString &input = arguments[0];
    const QString &output = arguments[1];
    const std::optional<int> percent = parseWhole(arguments[2], maximumPercent);
    const QColor underlay(arguments[3]);
    QSize extent;
    if (arguments.size() == 5) {
        const std::optional<QSize> shown = parseSize(arguments[4]);
        if (!shown) {
            errors() << "prerender: the part must read like 712x499\n";
            return 2;
        }
        extent = *shown;
    }
    if (!output.endsWith(QLatin1String(".png"))) {
        errors() << "prerender: the output is a .png file\n";
        return 2;
    }
    if (!percent || !underlay.isValid()) {
        errors() << "prerender: the percentage is a whole number from 1 to " << maximumPercent
                 << " and the underlay a colour\n";
        return 2;
    }
    QSvgRenderer drawing(input);
    if (!drawing.isValid()) {
        errors() << "prerender: cannot read " << input << "\n";
        return 1;
    }
    const QImage image = drawingPart(drawing, extent, *percent / 100.0, underlay);
    if (whole || underlay.alpha() != 255) {
        if (!savePng(image, output)) {
            errors() << "prerender: cannot write " << output << "\n";
            return 1;
        }
        return 0;
    }
    const Bands bands = bandsAround(image, *percent, underlay.rgb());
    QImage top = image.copy(0, 0, image.width(), bands.top);
    top.setText(QStringLiteral("plain"), underlay.name());
    const QImage below = image.copy(0, bands.top, bands.left, image.height() - bands.top);
    const QString belowName = output.chopped(4) + QStringLiteral("-below.png");
    if (!savePng(top, output) || !savePng(below, belowName)) {
        errors() << "prerender: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}

// The drawing filling the square, smoothed: the window, the task bar, the
// Windows icon file and the desktop's icon theme all show these files.
int renderIcons(const QStringList &arguments)
{
    if (arguments.size() < 3)
        return -1;
    QSvgRenderer renderer(arguments[0]);
    if (!renderer.isValid()) {
        errors() << "prerender: cannot read " << arguments[0] << "\n";
        return 1;
    }
    const QString &folder = arguments[1];
    if (!QDir().mkpath(folder)) {
        errors() << "prerender: cannot create " << folder << "\n";
        return 1;
    }
    for (const QString &text : arguments.mid(2)) {
        const std::optional<int> side = parseWhole(text, maximumSide);
        if (!side) {
            errors() << "prerender: a side is a whole number from 1 to " << maximumSide << ": "
                     << text << "\n";
            return 2;
        }
        QImage image(*side, *side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(image.rect()));
        painter.end();
        const QString name = QStringLiteral("%1/%2.png").arg(folder).arg(*side);
        if (!image.save(name, "PNG", 0)) { // the strongest compression, as above
            errors() << "prerender: cannot write " << name << "\n";
            return 1;
        }
    }
    return 0;
}

// An icon file whose entries are whole PNG files, as Windows reads them
// since Vista: a directory of 16-byte entries, then the images.
int packIcon(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return -1;
    const QString &output = arguments[0];
    const QStringList inputs = arguments.mid(1);
    constexpr int headerSize = 6;
    constexpr int entrySize = 16;
    constexpr int largestSide = 256;
    QByteArray directory;
    QByteArray images;
    auto offset = quint32(headerSize + entrySize * inputs.size());
    for (const QString &input : inputs) {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly)) {
            errors() << "prerender: cannot read " << input << "\n";
            return 1;
        }
        const QByteArray png = file.readAll();
        const QImage image = QImage::fromData(png, "PNG");
        if (image.isNull() || image.width() != image.height() || image.width() > largestSide) {
            errors() << "prerender: " << input << " is not a square PNG of at most " << largestSide
                     << " pixels\n";
            return 1;
        }
        char entry[entrySize] = {};
        // 0 stands for 256 in the one-byte width and height.
        entry[0] = char(image.width() % largestSide);
        entry[1] = char(image.height() % largestSide);
        qToLittleEndian<quint16>(1, entry + 4);  // colour planes
        qToLittleEndian<quint16>(32, entry + 6); // bits per pixel
        qToLittleEndian<quint32>(quint32(png.size()), entry + 8);
        qToLittleEndian<quint32>(offset, entry + 12);
        directory.append(entry, entrySize);
        images.append(png);
        offset += quint32(png.size());
    }
    char header[headerSize] = {};
    qToLittleEndian<quint16>(1, header + 2); // an icon, not a cursor
    qToLittleEndian<quint16>(quint16(inputs.size()), header + 4);
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(header, headerSize) != headerSize ||
        file.write(directory) != directory.size() || file.write(images) != images.size() ||
        !file.commit()) {
        errors() << "prerender: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString mode = arguments.isEmpty() ? QString() : arguments.takeFirst();
    int status = -1;
    if (mode == QLatin1String("picture") || mode == QLatin1String("whole"))
        status = renderPicture(arguments, mode == QLatin1String("whole"));
    else if (mode == QLatin1String("icon"))
        status = renderIcons(arguments);
    else if (mode == QLatin1String("ico"))
        status = packIcon(arguments);
    if (status >= 0)
        return status;
    errors() << "usage: prerender picture|whole <drawing.svg> <output.png> <percent> "
                "<#rrggbb|transparent> [<w>x<h>]\n"
                "       prerender icon <drawing.svg> <folder> <side>...\n"
                "       prerender ico <output.ico> <square.png>...\n";
    return 2;
}
