// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time helper for a build without Qt's SVG module: draws one of the
// window's SVG drawings into PNG files the program then shows instead, drawn
// exactly as the SVG build draws them on screen, and packs icon bitmaps into
// a Windows icon file.
//
//     bitmaprender picture <drawing.svg> <folder> <white|transparent> <percent>...
//         the drawing at each percentage of its own size, onto the colour
//         the window lays it on, as <width>x<height>.png
//     bitmaprender icon <drawing.svg> <folder> <side>...
//         the drawing filling squares of these sides, as <side>x<side>.png
//     bitmaprender ico <output.ico> <square.png>...
//         the PNGs, each at most 256 pixels wide, as one icon file

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <QtEndian>
#include <QTextStream>

#include <charconv>
#include <optional>

namespace {

constexpr int maximumSide = 4096;
constexpr int maximumPercent = 800;

QTextStream &errors()
{
    static QTextStream stream(stderr);
    return stream;
}

std::optional<int> parseWhole(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    int side = 0;
    const auto [end, error] = std::from_chars(bytes.cbegin(), bytes.cend(), side);
    if (error != std::errc() || end != bytes.cend() || side < 1 || side > maximumSide)
        return std::nullopt;
    return side;
}

bool save(const QImage &image, const QString &folder)
{
    const QString name =
        QStringLiteral("%1/%2x%3.png").arg(folder).arg(image.width()).arg(image.height());
    if (!image.save(name, "PNG")) {
        errors() << "bitmaprender: cannot write " << name << "\n";
        return false;
    }
    return true;
}

// As the window renders a picture for a device pixel ratio: the whole drawing
// at its own size in logical pixels, onto its underlay.
int renderPictures(QSvgRenderer &renderer, const QString &folder, const QString &underlayName,
                   const QStringList &percentages)
{
    if (underlayName != QLatin1String("white") && underlayName != QLatin1String("transparent")) {
        errors() << "bitmaprender: the underlay is white or transparent\n";
        return 2;
    }
    const QColor underlay =
        underlayName == QLatin1String("white") ? QColor(Qt::white) : QColor(Qt::transparent);
    const QSize natural = renderer.defaultSize();
    for (const QString &text : percentages) {
        // A percentage as the display settings offer them, 125 for 1.25.
        const std::optional<int> percent = parseWhole(text);
        if (!percent || *percent > maximumPercent) {
            errors() << "bitmaprender: a percentage is a whole number from 1 to " << maximumPercent
                     << ": " << text << "\n";
            return 2;
        }
        const qreal scale = *percent / 100.0;
        QImage image((QSizeF(natural) * scale).toSize(), underlay.alpha() == 255
                                                             ? QImage::Format_RGB32
                                                             : QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(underlay);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(natural)));
        painter.end();
        image.setDevicePixelRatio(1);
        if (!save(image, folder))
            return 1;
    }
    return 0;
}

// As the window draws its icon: the drawing filling the square, smoothed.
int renderIcons(QSvgRenderer &renderer, const QString &folder, const QStringList &sides)
{
    for (const QString &text : sides) {
        const std::optional<int> side = parseWhole(text);
        if (!side) {
            errors() << "bitmaprender: a side is a whole number from 1 to " << maximumSide << ": "
                     << text << "\n";
            return 2;
        }
        QImage image(*side, *side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(image.rect()));
        painter.end();
        if (!save(image, folder))
            return 1;
    }
    return 0;
}

// An icon file whose entries are whole PNG files, as Windows reads them
// since Vista: a directory of 16-byte entries, then the images.
int packIcon(const QString &output, const QStringList &inputs)
{
    constexpr int headerSize = 6;
    constexpr int entrySize = 16;
    constexpr int largestSide = 256;
    QByteArray directory;
    QByteArray images;
    quint32 offset = quint32(headerSize + entrySize * inputs.size());
    for (const QString &input : inputs) {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly)) {
            errors() << "bitmaprender: cannot read " << input << "\n";
            return 1;
        }
        const QByteArray png = file.readAll();
        const QImage image = QImage::fromData(png, "PNG");
        if (image.isNull() || image.width() != image.height() || image.width() > largestSide) {
            errors() << "bitmaprender: " << input << " is not a square PNG of at most "
                     << largestSide << " pixels\n";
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
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(header, headerSize) != headerSize ||
        file.write(directory) != directory.size() || file.write(images) != images.size()) {
        errors() << "bitmaprender: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}

int usage()
{
    errors()
        << "usage: bitmaprender picture <drawing.svg> <folder> <white|transparent> <percent>...\n"
           "       bitmaprender icon <drawing.svg> <folder> <side>...\n"
           "       bitmaprender ico <output.ico> <square.png>...\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 3)
        return usage();
    const QString mode = arguments.takeFirst();
    if (mode == QLatin1String("ico"))
        return packIcon(arguments.front(), arguments.mid(1));
    if (mode != QLatin1String("picture") && mode != QLatin1String("icon"))
        return usage();
    const QString input = arguments.takeFirst();
    const QString folder = arguments.takeFirst();
    if ((mode == QLatin1String("picture") && arguments.size() < 2) || arguments.isEmpty())
        return usage();
    QSvgRenderer renderer(input);
    if (!renderer.isValid()) {
        errors() << "bitmaprender: cannot read " << input << "\n";
        return 1;
    }
    if (!QDir().mkpath(folder)) {
        errors() << "bitmaprender: cannot create " << folder << "\n";
        return 1;
    }
    if (mode == QLatin1String("icon"))
        return renderIcons(renderer, folder, arguments);
    const QString underlay = arguments.takeFirst();
    return renderPictures(renderer, folder, underlay, arguments);
}
