// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a display of twice the density (run with QT_SCALE_FACTOR=2):
// everything twice as large, texts where they belong, pictures sharp.
#include "flow/unit1.h"
#include "formtesting.h"
#include "layout/label.h"
#include "pictures/picture.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <memory>

namespace {

constexpr qreal density = 2;

using formtesting::Controls;
using formtesting::shownForm;

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// Ink pixels of the image within a rectangle given in device pixels.
int inkIn(const QImage &image, const QRect &rect)
{
    int count = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += isInk(image.pixel(x, y));
    return count;
}

QRect toDevice(const QRect &logical)
{
    return {logical.topLeft() * density, logical.size() * density};
}

// The backdrop drawn straight from its drawing at the given density, on the
// page's white.
QImage backdropAt(qreal scale)
{
    QSvgRenderer renderer(QStringLiteral(":/assets/backdrop.svg"));
    const QSizeF natural = renderer.defaultSize();
    QImage image((natural * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), natural * scale));
    painter.end();
    QImage onWhite(image.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(0, 0, image);
    return onWhite;
}

double meanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1e9;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (a.width() * a.height());
}

} // namespace

class TestHiDpi : public formtesting::FormTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void windowIsTwiceTheSize();
    void textsStayOnTheirLines();
    void labelsKeepTheirLogicalPlaces_data();
    void labelsKeepTheirLogicalPlaces();
    void picturesAreRenderedAtTheDensity_data();
    void picturesAreRenderedAtTheDensity();
    void backdropEdgeIsDrawnAtFullResolution();
    void picturesAreRenderedOnce();
};

void TestHiDpi::initTestCase()
{
    const auto window = shownForm();
    QVERIFY(window);
    QCOMPARE(window->devicePixelRatioF(), density);
}

void TestHiDpi::windowIsTwiceTheSize()
{
    QCOMPARE(form->centralWidget()->size(), QSize(712, 499));
    const QPixmap shot = form->grab();
    QCOMPARE(shot.devicePixelRatio(), density);
    QCOMPARE(shot.size(), form->size() * density);
}

// The second operands stand on the backdrop's white field with white gaps
// between the rows: every operand's ink must fall inside its own label's
// rectangle at twice the size, none in the gaps above and below.
void TestHiDpi::textsStayOnTheirLines()
{
    ui.Button2->click();
    const QImage shot = form->grab().toImage();
    QCOMPARE(shot.size(), form->size() * density);
    for (const Controls::Row &row : ui.rows) {
        const QRect label(row.second->mapTo(form.get(), QPoint(0, 0)), row.second->size());
        const QString which = row.second->objectName() + QLatin1Char(' ') + row.second->text();
        QVERIFY2(inkIn(shot, toDevice(label)) > 0, qPrintable(which));
        const QRect above(label.left(), label.top() - 8, label.width(), 8);
        const QRect below(label.left(), label.bottom() + 1, label.width(), 8);
        QVERIFY2(inkIn(shot, toDevice(above)) == 0, qPrintable(which + QStringLiteral(" above")));
        QVERIFY2(inkIn(shot, toDevice(below)) == 0, qPrintable(which + QStringLiteral(" below")));
    }
}

void TestHiDpi::labelsKeepTheirLogicalPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<int>("maxHeight");
    QTest::newRow("welcome line under the greeting") << "Label2" << QPoint(128, 104) << 24;
    QTest::newRow("greeting") << "Label17" << QPoint(264, 72) << 32;
    QTest::newRow("first operand of row 1") << "L10" << QPoint(19, 104) << 32;
    QTest::newRow("second operand of row 10") << "L29" << QPoint(123, 392) << 32;
    QTest::newRow("mark of row 10") << "L59" << QPoint(280, 400) << 32;
    QTest::newRow("correct answer of row 8, one pixel right") << "L37" << QPoint(9, 237) << 32;
    QTest::newRow("name on the card") << "Label13" << QPoint(548, 264) << 32;
}

void TestHiDpi::labelsKeepTheirLogicalPlaces()
{
    QFETCH(QString, name);
    QFETCH(QPoint, topLeft);
    QFETCH(int, maxHeight);
    auto *label = form->findChild<layout::Label *>(name);
    QVERIFY(label);
    QCOMPARE(label->pos(), topLeft);
    // Still one line high: a text laid out in device pixels would be twice.
    QVERIFY2(label->height() <= maxHeight, qPrintable(QString::number(label->height())));
}

void TestHiDpi::picturesAreRenderedAtTheDensity_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QSize>("rendered");
    // Only what the window can show is rendered: the client area is 712 x 499,
    // the card's left 232 columns fall inside it, and one backdrop pixmap
    // serves both pages.
    QTest::newRow("backdrop on the welcome page") << "Image2" << QSize(712, 497) << QSize(712, 499);
    QTest::newRow("backdrop on the test page") << "Image3" << QSize(712, 499) << QSize(712, 499);
    QTest::newRow("card") << "Image1" << QSize(232, 329) << QSize(232, 290);
}

void TestHiDpi::picturesAreRenderedAtTheDensity()
{
    QFETCH(QString, name);
    QFETCH(QSize, shown);
    QFETCH(QSize, rendered);
    auto *picture = form->findChild<pictures::Picture *>(name);
    QVERIFY(picture);
    QCOMPARE(picture->shownExtent(), shown);
    const QImage image = picture->renderedImage();
    QCOMPARE(image.devicePixelRatio(), density);
    QCOMPARE(image.size(), rendered * density);
    QCOMPARE(image.deviceIndependentSize().toSize(), rendered);
}

// The backdrop's white field meets the dark border in a slanted edge at the
// top-left corner, where the welcome page has nothing over it. At twice the
// density that edge must match the drawing rendered at twice the size, and
// clearly differ from the drawing rendered at natural size and enlarged,
// smoothly or pixel by pixel.
void TestHiDpi::backdropEdgeIsDrawnAtFullResolution()
{
    const QRect corner(20, 20, 36, 36);
    const QPoint page = ui.GroupBox->mapTo(form.get(), QPoint(0, 0));
    const QImage shot = form->grab()
                            .toImage()
                            .copy(toDevice(corner.translated(page)))
                            .convertToFormat(QImage::Format_RGB32);

    const QImage sharp = backdropAt(density).copy(toDevice(corner));
    const QImage natural = backdropAt(1).copy(corner);
    const QSize device = corner.size() * density;
    const QImage smooth = natural.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage blocky = natural.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);

    // The corner must hold an edge at all, or nothing below means anything.
    QVERIFY(inkIn(shot, shot.rect()) > 0);
    QVERIFY(inkIn(shot, shot.rect()) < shot.width() * shot.height());

    const double toSharp = meanDifference(shot, sharp);
    const double toSmooth = meanDifference(shot, smooth);
    const double toBlocky = meanDifference(shot, blocky);
    const QByteArray figures = QByteArray::number(toSharp) + " to the sharp drawing, " +
                               QByteArray::number(toSmooth) + " to the smooth enlargement, " +
                               QByteArray::number(toBlocky) + " to the blocky one";
    QVERIFY2(toSharp * 4 < toSmooth && toSharp * 4 < toBlocky, figures.constData());
}

void TestHiDpi::picturesAreRenderedOnce()
{
    // At twice the density one backdrop pixmap is larger than Qt's default
    // pixmap cache; the pictures must still not be drawn anew on each paint.
    auto *welcome = form->findChild<pictures::Picture *>(QStringLiteral("Image2"));
    auto *test = form->findChild<pictures::Picture *>(QStringLiteral("Image3"));
    QVERIFY(welcome && test);
    form->repaint();
    const int first = welcome->renderings();
    QVERIFY(first > 0);
    form->repaint();
    QCOMPARE(welcome->renderings(), first);
    QCOMPARE(test->renderings(), first);
}

QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
