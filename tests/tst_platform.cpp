// SPDX-License-Identifier: GPL-3.0-or-later
// What the program hands to the desktop besides its window's contents: the
// icon a task bar shows and the names it shows it under.
#include "flow/systemsettings.h"
#include "flow/unit1.h"
#include "pictures/icon.h"
#include "startup/run.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTest>

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void icon_data();
    void icon();
    void iconAtTwiceTheDensity();
    void taskBarName();
};

namespace {

QImage iconImage(const QIcon &icon, int side, qreal ratio = 1)
{
    return icon.pixmap(QSize(side, side), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The SVG icon filling a square of this side, smoothed: what the window, the
// icon theme and the Windows icon file must all show.
QImage svgIcon(int side)
{
    QSvgRenderer svg(QStringLiteral(":/assets/icon.svg"));
    if (!svg.isValid())
        return QImage();
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(image.rect()));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void TestPlatform::icon_data()
{
    QTest::addColumn<int>("side");
    for (int side : {16, 24, 32, 48, 20, 64})
        QTest::addRow("%d px", side) << side;
}

void TestPlatform::icon()
{
    QFETCH(int, side);
    const QImage first = iconImage(pictures::programIcon(), side);
    QCOMPARE(first.size(), QSize(side, side));
    // The badge is round: nothing at the corners.
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1), QPoint(side - 1, side - 1)})
        QCOMPARE(qAlpha(first.pixel(corner)), 0);
    // ...but the badge itself is there, opaque in the middle.
    QCOMPARE(qAlpha(first.pixel(side / 2, side / 2)), 255);

    // A fresh icon, after other pixmaps have come and gone, shows the same.
    {
        QPixmap litter(side, side);
        litter.fill(Qt::magenta);
    }
    const QImage second = iconImage(pictures::programIcon(), side);
    QCOMPARE(second, first);

    const QImage drawn = svgIcon(side);
    QVERIFY2(!drawn.isNull(), "no SVG icon to compare with");
    QCOMPARE(first, drawn);
}

void TestPlatform::iconAtTwiceTheDensity()
{
    // A task bar on a dense screen asks for twice the pixels, which must be
    // drawn at that size, not scaled up from the small one.
    const QPixmap pixmap = pictures::programIcon().pixmap(QSize(24, 24), 2.0);
    QCOMPARE(pixmap.size(), QSize(48, 48));
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QImage drawn = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    drawn.setDevicePixelRatio(1);
    QCOMPARE(drawn, iconImage(pictures::programIcon(), 48));
}

void TestPlatform::taskBarName()
{
    startup::prepareApplication();
    TForm1 form(&flow::calendarSeconds);
    QCOMPARE(form.windowTitle(), QStringLiteral("Математика для 5-6 классов"));
    QCOMPARE(form.windowIconText(), QStringLiteral("Математика 5-6кл.(v1.0)"));
    QVERIFY(!form.windowIcon().isNull());
    QCOMPARE(iconImage(form.windowIcon(), 32), iconImage(pictures::programIcon(), 32));
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
