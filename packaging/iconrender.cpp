// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time helper: draws the program's SVG icon into a square PNG, so the
// icon theme gets its bitmap sizes from the one drawing the window uses.
//
//     iconrender <icon.svg> <output.png> <side in pixels>

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <charconv>

namespace {

constexpr int maximumSide = 4096;

int parseSide(const char *text)
{
    const QByteArray bytes(text);
    int side = 0;
    const auto [end, error] = std::from_chars(bytes.cbegin(), bytes.cend(), side);
    if (error != std::errc() || end != bytes.cend() || side < 1 || side > maximumSide)
        return 0;
    return side;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream errors(stderr);
    if (argc != 4) {
        errors << "usage: iconrender <icon.svg> <output.png> <side>\n";
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    const int side = parseSide(argv[3]);
    if (side == 0) {
        errors << "iconrender: the side must be a whole number from 1 to " << maximumSide << "\n";
        return 2;
    }

    QSvgRenderer renderer(input);
    if (!renderer.isValid()) {
        errors << "iconrender: cannot read " << input << "\n";
        return 1;
    }

    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();

    if (!image.save(output, "PNG")) {
        errors << "iconrender: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
