// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures the build renders ahead of time must be the very pixels the
// window would render from the drawings itself, at every ratio either build
// renders (1x and 2x here, Windows' display scales there), for just the part
// of them the layout shows; where Windows has no rendering of its own, the
// nearest one scaled stays close.
#include "controls.h"
#include "prerendered.h"
#include "svgpictures.h"
#include "unit1.h"

#include <QSvgRenderer>
#include <QTest>

#include <cstdlib>

namespace {

// How far two images of one size differ, on average over every channel of
// the pixels where either is drawn: the plain underlay around the drawing
// would hide a blur along its edges.
double meanDifference(const QImage &a, const QImage &b, const QColor &underlay)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb blank = qPremultiply(underlay.rgba());
    double total = 0;
    qint64 drawn = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (l[x] == blank && r[x] == blank)
                continue;
            ++drawn;
            total += std::abs(qRed(l[x]) - qRed(r[x])) + std::abs(qGreen(l[x]) - qGreen(r[x])) +
                     std::abs(qBlue(l[x]) - qBlue(r[x])) + std::abs(qAlpha(l[x]) - qAlpha(r[x]));
        }
    }
    return drawn == 0 ? 0 : total / (4.0 * double(drawn));
}

} // namespace

class TestPrerendered : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void samePixelsAsTheDrawing_data();
    void samePixelsAsTheDrawing();
    void otherRatiosAreRenderedFromTheDrawing();
    void scaledWhereThereIsNoDrawing_data();
    void scaledWhereThereIsNoDrawing();
    void theBackdropKeepsOnlyItsBorder();
};

void TestPrerendered::samePixelsAsTheDrawing_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<QColor>("underlay");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("testPageBuilt");
    // Linux renders at 1x and 2x, Windows at its display scales as well.
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        const QByteArray at = " at " + QByteArray::number(ratio);
        // Until the covered test page is built, only the welcome page asks
        // for the backdrop, and for less of it.
        QTest::newRow("backdrop, welcome page alone" + at)
            << ":/assets/backdrop.svg" << QColor(Qt::white) << QStringList{"Image2"} << ratio
            << false;
        QTest::newRow("backdrop, both pages" + at)
            << ":/assets/backdrop.svg" << QColor(Qt::white) << QStringList{"Image2", "Image3"}
            << ratio << true;
        QTest::newRow("card" + at) << ":/assets/card.svg" << QColor(Qt::transparent)
                                   << QStringList{"Image1"} << ratio << true;
    }
}

void TestPrerendered::samePixelsAsTheDrawing()
{
    QFETCH(QString, drawing);
    QFETCH(QColor, underlay);
    QFETCH(QStringList, pictures);
    QFETCH(qreal, ratio);
    QFETCH(bool, testPageBuilt);
    // The part of the drawing the layout shows, however the layout changes.
    Q_UNUSED(testPageBuilt);
    TForm1 form;
    QSize extent;
    for (const QString &name : pictures) {
        const auto *picture = form.findChild<Picture *>(name);
        QVERIFY(picture);
        extent = extent.expandedTo(picture->shownExtent());
    }
    QSvgRenderer renderer(drawing);
    QVERIFY(renderer.isValid());
    const QImage live = prerendered::render(renderer, extent, ratio, underlay);

    const std::optional<prerendered::Rendering> rendering =
        prerendered::load(drawing, extent, ratio, underlay);
    if (!rendering)
        QFAIL("the build rendered no picture of this part at this ratio");
    const QImage built = prerendered::compose(rendering->tiles, rendering->size, ratio, underlay);
    QCOMPARE(built.size(), live.size());
    QCOMPARE(built.format(), live.format());
    QCOMPARE(built.devicePixelRatio(), ratio);
    for (int y = 0; y < live.height(); ++y) {
        for (int x = 0; x < live.width(); ++x) {
            if (built.pixel(x, y) != live.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 differs: %3 built, %4 live")
                                     .arg(x)
                                     .arg(y)
                                     .arg(built.pixel(x, y), 8, 16, QLatin1Char('0'))
                                     .arg(live.pixel(x, y), 8, 16, QLatin1Char('0'))));
        }
    }

    // The window's own picture source paints the same.
    PictureSource source(drawing, underlay);
    source.reserve(extent);
    QCOMPARE(source.composedAt(ratio), live);
}

void TestPrerendered::otherRatiosAreRenderedFromTheDrawing()
{
    // Nothing is rendered ahead of time for 3, and a picture prepared for
    // another underlay does not stand in: the window draws the drawing.
    QVERIFY(!prerendered::load(":/assets/backdrop.svg", {}, 3, Qt::white));
    QVERIFY(!prerendered::load(":/assets/backdrop.svg", {}, 1, Qt::black));
    QSvgRenderer renderer(QStringLiteral(":/assets/backdrop.svg"));
    PictureSource source(QStringLiteral(":/assets/backdrop.svg"), Qt::white);
    source.reserve(QSize(712, 499));
    QCOMPARE(source.composedAt(3), prerendered::render(renderer, QSize(712, 499), 3, Qt::white));
}

void TestPrerendered::scaledWhereThereIsNoDrawing_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<QColor>("underlay");
    QTest::addColumn<QSize>("extent");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<double>("tolerance");
    // Soft at the edges only. Scaled from the wrong rendering (1x for both
    // backdrops) the backdrop's edges differ by 1.7 and 2.7.
    QTest::newRow("backdrop at 110 %, the 125 % one scaled down")
        << ":/assets/backdrop.svg" << QColor(Qt::white) << QSize(712, 499) << 1.1 << 1.4;
    QTest::newRow("card at 110 %, see-through")
        << ":/assets/card.svg" << QColor(Qt::transparent) << QSize(232, 290) << 1.1 << 1.5;
    QTest::newRow("backdrop at 250 %, the largest scaled up")
        << ":/assets/backdrop.svg" << QColor(Qt::white) << QSize(712, 499) << 2.5 << 1.5;
}

void TestPrerendered::scaledWhereThereIsNoDrawing()
{
    QFETCH(QString, drawing);
    QFETCH(QColor, underlay);
    QFETCH(QSize, extent);
    QFETCH(qreal, ratio);
    QFETCH(double, tolerance);
    QSvgRenderer renderer(drawing);
    const QImage live = prerendered::render(renderer, extent, ratio, underlay);
    const std::optional<prerendered::Rendering> scaled =
        prerendered::scaledFrom(drawing, extent, ratio, underlay);
    if (!scaled)
        QFAIL("no rendering of the build to scale");
    QCOMPARE(scaled->size, live.size());
    const QImage shown = prerendered::compose(scaled->tiles, scaled->size, ratio, underlay);
    QCOMPARE(shown.devicePixelRatio(), ratio);
    const double difference = meanDifference(shown, live, underlay);
    QVERIFY2(difference <= tolerance, qPrintable(QString::number(difference)));
}

void TestPrerendered::theBackdropKeepsOnlyItsBorder()
{
    // The white field, most of the window, is the page's own white: the
    // picture holds only the tiles along the dark border.
    for (const qreal ratio : {1.0, 1.25, 2.0}) {
        const auto rendering =
            prerendered::load(":/assets/backdrop.svg", QSize(712, 499), ratio, Qt::white);
        if (!rendering)
            QFAIL("the build rendered no backdrop at this ratio");
        qint64 kept = 0;
        for (const prerendered::Tile &tile : rendering->tiles)
            kept += qint64(tile.image.width()) * tile.image.height();
        const qint64 whole = qint64(rendering->size.width()) * rendering->size.height();
        QVERIFY2(kept * 3 < whole,
                 qPrintable(QStringLiteral("%1 of %2 pixels").arg(kept).arg(whole)));
    }
}

QTEST_MAIN(TestPrerendered)
#include "tst_prerendered.moc"
