// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmaps a build without Qt's SVG module shows (drawn from the SVG files
// when the program is built) against the SVG drawings themselves, rendered as
// the window renders them: pixel for pixel at 1x and 2x, and still close at
// a scale no bitmap was drawn for.
#include "bitmapdrawing.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <cstdlib>

namespace {

// As the window renders a picture: its own size in logical pixels, onto the
// colour beneath it, at a device pixel ratio.
template <class Drawing> QImage picture(Drawing &drawing, const QColor &underlay, qreal ratio)
{
    const QSize natural = drawing.defaultSize();
    QImage image((QSizeF(natural) * ratio).toSize(), underlay.alpha() == 255
                                                         ? QImage::Format_RGB32
                                                         : QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(underlay);
    QPainter painter(&image);
    drawing.render(&painter, QRectF(QPointF(0, 0), QSizeF(natural)));
    painter.end();
    return image;
}

// As the window draws its icon into a square of logical pixels.
template <class Drawing> QImage icon(Drawing &drawing, int side, qreal ratio)
{
    QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    return image;
}

// How far two images of one size differ, on average over every channel of
// every pixel.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            total += std::abs(qRed(l[x]) - qRed(r[x])) + std::abs(qGreen(l[x]) - qGreen(r[x])) +
                     std::abs(qBlue(l[x]) - qBlue(r[x])) + std::abs(qAlpha(l[x]) - qAlpha(r[x]));
        }
    }
    return total / (4.0 * left.width() * left.height());
}

} // namespace

class TestDrawings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictures_data();
    void pictures();
    void icons_data();
    void icons();
    void unknownDrawing();
};

void TestDrawings::pictures_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QColor>("underlay");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("backdrop at 1x, on its white page")
        << ":/assets/backdrop.svg" << QColor(Qt::white) << 1.0 << 0.0;
    QTest::newRow("backdrop at 2x") << ":/assets/backdrop.svg" << QColor(Qt::white) << 2.0 << 0.0;
    QTest::newRow("card at 1x, see-through")
        << ":/assets/card.svg" << QColor(Qt::transparent) << 1.0 << 0.0;
    QTest::newRow("card at 2x") << ":/assets/card.svg" << QColor(Qt::transparent) << 2.0 << 0.0;
    QTest::newRow("card at 150 %, drawn for it")
        << ":/assets/card.svg" << QColor(Qt::transparent) << 1.5 << 0.0;
    // Above every bitmap: the largest one scaled up, soft at the edges only.
    QTest::newRow("backdrop at 250 %, scaled")
        << ":/assets/backdrop.svg" << QColor(Qt::white) << 2.5 << 1.0;
}

void TestDrawings::pictures()
{
    QFETCH(QString, resource);
    QFETCH(QColor, underlay);
    QFETCH(qreal, ratio);
    QFETCH(double, tolerance);
    QSvgRenderer svg(resource);
    const BitmapDrawing bitmaps(resource);
    QVERIFY(bitmaps.isValid());
    QCOMPARE(bitmaps.defaultSize(), svg.defaultSize());
    const QImage expected = picture(svg, underlay, ratio);
    const QImage shown = picture(bitmaps, underlay, ratio);
    QCOMPARE(shown.size(), expected.size());
    if (tolerance == 0)
        QCOMPARE(shown, expected);
    else
        QVERIFY2(meanDifference(shown, expected) <= tolerance,
                 qPrintable(QString::number(meanDifference(shown, expected))));
}

void TestDrawings::icons_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("title bar, 16 px at 1x") << 16 << 1.0;
    QTest::newRow("title bar at 2x") << 16 << 2.0;
    QTest::newRow("task bar, 24 px at 125 %") << 24 << 1.25;
    QTest::newRow("task bar, 32 px at 1x") << 32 << 1.0;
    QTest::newRow("Explorer, 48 px at 2x") << 48 << 2.0;
    QTest::newRow("Explorer, 256 px at 1x") << 256 << 1.0;
}

void TestDrawings::icons()
{
    QFETCH(int, side);
    QFETCH(qreal, ratio);
    const QString resource = QStringLiteral(":/assets/icon.svg");
    QSvgRenderer svg(resource);
    const BitmapDrawing bitmaps(resource);
    QCOMPARE(icon(bitmaps, side, ratio), icon(svg, side, ratio));
}

void TestDrawings::unknownDrawing()
{
    const BitmapDrawing missing(QStringLiteral(":/assets/none.svg"));
    QVERIFY(!missing.isValid());
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    missing.render(&painter, QRectF(0, 0, 4, 4));
    painter.end();
    QCOMPARE(image.pixel(1, 1), qRgba(0, 0, 0, 0));
}

QTEST_MAIN(TestDrawings)
#include "tst_drawings.moc"
