// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures the window shows are PNG files the build rendered: at every
// scale it rendered, they must be the very pixels of the SVG drawing drawn
// at that ratio onto what lies under the picture, as far as the layout shows
// it; at any other ratio the window's stand-in stays close to the drawing.
#include "flow/unit1.h"
#include "pictures/picture.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <cstdlib>

namespace {

constexpr int pictureScales[] = {PICTURE_SCALES};

struct Drawing {
    const char *picture = nullptr;
    const char *svg = nullptr;
    QColor underlay;
    QSize shown; // logical pixels from the top-left corner
};
const Drawing backdrop{"backdrop", ":/assets/backdrop.svg", Qt::white, {712, 499}};
const Drawing card{"card", ":/assets/card.svg", Qt::transparent, {232, 290}};

// The part of the SVG drawing at its natural size and a device pixel ratio,
// onto the underlay, as the window would show the drawing itself.
QImage drawn(const Drawing &drawing, qreal ratio)
{
    QSvgRenderer svg{QString::fromLatin1(drawing.svg)};
    QImage image((QSizeF(drawing.shown) * ratio).toSize(),
                 drawing.underlay.alpha() == 255 ? QImage::Format_RGB32
                                                 : QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(drawing.underlay);
    QPainter painter(&image);
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(svg.defaultSize())));
    painter.end();
    return image;
}

// The picture as the window draws it.
QImage shown(const Drawing &drawing, qreal ratio)
{
    pictures::Source source{QString::fromLatin1(drawing.picture)};
    return source.at(ratio).image();
}

// How far two images of one size differ, on average over every channel of
// the pixels where either is drawn: the plain underlay around the drawing
// would hide a blur along its edges.
double meanDifference(const QImage &a, const QImage &b, const QColor &underlay)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb blank = qPremultiply(underlay.rgba());
    double total = 0;
    qint64 inked = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (l[x] == blank && r[x] == blank)
                continue;
            ++inked;
            total += std::abs(qRed(l[x]) - qRed(r[x])) + std::abs(qGreen(l[x]) - qGreen(r[x])) +
                     std::abs(qBlue(l[x]) - qBlue(r[x])) + std::abs(qAlpha(l[x]) - qAlpha(r[x]));
        }
    }
    return inked == 0 ? 0 : total / (4.0 * double(inked));
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void samePixelsAsTheDrawing_data();
    void samePixelsAsTheDrawing();
    void coversWhatTheLayoutShows();
    void otherRatiosStayClose_data();
    void otherRatiosStayClose();
};

void TestPictures::samePixelsAsTheDrawing_data()
{
    QTest::addColumn<const Drawing *>("drawing");
    QTest::addColumn<qreal>("ratio");
    for (const int percent : pictureScales) {
        for (const Drawing *drawing : {&backdrop, &card})
            QTest::addRow("%s at %d %%", drawing->picture, percent) << drawing << percent / 100.0;
    }
}

void TestPictures::samePixelsAsTheDrawing()
{
    QFETCH(const Drawing *, drawing);
    QFETCH(qreal, ratio);
    const QImage expected = drawn(*drawing, ratio);
    const QImage built = shown(*drawing, ratio);
    QCOMPARE(built.size(), expected.size());
    QCOMPARE(built.devicePixelRatio(), ratio);
    // An opaque picture is copied onto the page, not blended.
    pictures::Source source{QString::fromLatin1(drawing->picture)};
    QCOMPARE(source.at(ratio).top.hasAlphaChannel(), drawing->underlay.alpha() != 255);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (built.pixel(x, y) != expected.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 differs: %3 built, %4 drawn")
                                     .arg(x)
                                     .arg(y)
                                     .arg(built.pixel(x, y), 8, 16, QLatin1Char('0'))
                                     .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'))));
        }
    }
}

void TestPictures::coversWhatTheLayoutShows()
{
    // The build renders a fixed part of each drawing, which the test above
    // compares with the drawing as far as it reaches: it must reach as far
    // as any control shows the drawing.
    TForm1 form(nullptr);
    const std::pair<const char *, const Drawing *> pictures[] = {
        {"Image2", &backdrop}, {"Image3", &backdrop}, {"Image1", &card}};
    for (const auto &[name, drawing] : pictures) {
        const auto *picture = form.findChild<pictures::Picture *>(QLatin1String(name));
        QVERIFY(picture);
        const QSize natural = QSvgRenderer(QString::fromLatin1(drawing->svg)).defaultSize();
        const QSize needed = picture->shownExtent().boundedTo(natural);
        const QSize rendered = picture->renderedImage().deviceIndependentSize().toSize();
        QVERIFY2(rendered.width() >= needed.width() && rendered.height() >= needed.height(), name);
        QVERIFY2(drawing->shown.width() >= needed.width() &&
                     drawing->shown.height() >= needed.height(),
                 name);
    }
}

void TestPictures::otherRatiosStayClose_data()
{
    QTest::addColumn<const Drawing *>("drawing");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<double>("tolerance");
    // Soft at the edges only (1.12, 1.14 and 0.61 here); an offset or a size
    // scaled wrongly differs by tens.
    QTest::newRow("backdrop at 110 %, the 125 % one scaled down") << &backdrop << 1.1 << 1.25;
    QTest::newRow("card at 110 %, see-through") << &card << 1.1 << 1.25;
    QTest::newRow("backdrop at 350 %, the largest scaled up") << &backdrop << 3.5 << 0.75;
}

void TestPictures::otherRatiosStayClose()
{
    QFETCH(const Drawing *, drawing);
    QFETCH(qreal, ratio);
    QFETCH(double, tolerance);
    const QImage expected = drawn(*drawing, ratio);
    const QImage standIn = shown(*drawing, ratio);
    QCOMPARE(standIn.size(), expected.size());
    QCOMPARE(standIn.devicePixelRatio(), ratio);
    const double difference = meanDifference(standIn, expected, drawing->underlay);
    QVERIFY2(difference <= tolerance, qPrintable(QString::number(difference)));
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
