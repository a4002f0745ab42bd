// SPDX-License-Identifier: GPL-3.0-or-later
// The icon's bitmaps a build without Qt's SVG module shows (drawn from the
// SVG file when the program is built) against the SVG icon itself, drawn as
// the window draws it, pixel for pixel; the pictures have tst_prerendered.
#include "bitmapdrawing.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

namespace {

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

} // namespace

class TestDrawings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void icons_data();
    void icons();
    void unknownDrawing();
};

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
