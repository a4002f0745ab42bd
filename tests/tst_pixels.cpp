// SPDX-License-Identifier: GPL-3.0-or-later
// The test page as it is painted, measured in its pixels: where the signs
// stand against the digits, that every character is drawn, how the panels
// look. Run once at the usual density and once with QT_SCALE_FACTOR=2.
#include "controls.h"
#include "formtesting.h"
#include "unit1.h"

#include <QImage>
#include <QTest>

#include <optional>

using namespace formtesting;

namespace {

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

struct Span {
    int first = 0, last = -1;
    bool empty() const { return last < first; }
    double middle() const { return (first + last + 1) / 2.0; }
};

// The rows of a device-pixel rectangle of the image that hold ink.
Span inkRows(const QImage &image, const QRect &rect)
{
    Span rows{rect.bottom() + 1, rect.top() - 1};
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (isInk(image.pixel(x, y))) {
                rows.first = qMin(rows.first, y);
                rows.last = qMax(rows.last, y);
                break;
            }
        }
    }
    return rows;
}

// The page as painted, and the ratio of its pixels to the layout's.
struct Rendering {
    QImage image;
    qreal ratio = 1;
    QRect toDevice(const QRect &logical) const
    {
        return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
            .toAlignedRect();
    }
};

Rendering render(QWidget *widget)
{
    const QPixmap pixmap = widget->grab();
    return {pixmap.toImage(), pixmap.devicePixelRatio()};
}

// The unnamed sign label of the test page with this text at this top.
Label *signAt(const TForm1 &form, const QString &sign, int top)
{
    for (Label *label : form.GroupBox4->findChildren<Label *>(Qt::FindDirectChildrenOnly)) {
        if (label->objectName().isEmpty() && label->text() == sign && label->y() == top)
            return label;
    }
    return nullptr;
}

} // namespace

class TestPixels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void signsAtTheDigitsMiddle_data();
    void signsAtTheDigitsMiddle();
    void separatorDrawn_data();
    void separatorDrawn();

private:
    std::unique_ptr<TForm1> form;
};

void TestPixels::init()
{
    form = shownForm();
    QVERIFY(form);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QVERIFY(form->GroupBox->isHidden());
}

void TestPixels::cleanup()
{
    form.reset();
}

void TestPixels::signsAtTheDigitsMiddle_data()
{
    QTest::addColumn<QString>("sign");
    QTest::addColumn<int>("rise");
    QTest::addColumn<int>("left");
    QTest::newRow("minus") << QStringLiteral("-") << 16 << 75;
    QTest::newRow("equals") << QStringLiteral("=") << 8 << 171;
}

void TestPixels::signsAtTheDigitsMiddle()
{
    QFETCH(QString, sign);
    QFETCH(int, rise);
    QFETCH(int, left);
    const Rendering page = render(form->GroupBox4);
    for (const TForm1::ExampleRow &row : form->exampleRows()) {
        const int top = row.first->y();
        Label *label = signAt(*form, sign, top - rise);
        QVERIFY2(label, qPrintable(QStringLiteral("no sign at %1").arg(top - rise)));
        // Where the layout puts it, as large as its one line of text.
        QCOMPARE(label->pos(), QPoint(left, top - rise));
        QCOMPARE(label->height(), label->fontMetrics().height());

        // The first digit of the first operand, left of its separator.
        const QString digits = row.first->text();
        const int digitWidth = row.first->fontMetrics().horizontalAdvance(digits.front());
        const QRect digit(row.first->x(), top, digitWidth * 2 / 3, row.first->height());
        const Span digitRows = inkRows(page.image, page.toDevice(digit));
        // The sign, short of the next row's labels that overlap it.
        const QRect signRect(label->x(), label->y(), label->width(), qMin(label->height(), 32));
        const Span signRows = inkRows(page.image, page.toDevice(signRect));
        QVERIFY(!digitRows.empty());
        QVERIFY(!signRows.empty());
        const QString where = QStringLiteral("row at %1: digits %2..%3, sign %4..%5")
                                  .arg(top)
                                  .arg(digitRows.first)
                                  .arg(digitRows.last)
                                  .arg(signRows.first)
                                  .arg(signRows.last);
        QVERIFY2(qAbs(signRows.middle() - digitRows.middle()) <= 1, qPrintable(where));
        // Wholly inside its label: nothing of it is cut off.
        QVERIFY2(signRows.first > page.toDevice(signRect).top() &&
                     signRows.last < page.toDevice(signRect).bottom(),
                 qPrintable(where));
    }
}

void TestPixels::separatorDrawn_data()
{
    QTest::addColumn<QLocale::Language>("language");
    QTest::newRow("Arabic, U+066B") << QLocale::Arabic;
    QTest::newRow("Persian, U+066B") << QLocale::Persian;
    QTest::newRow("Russian, comma") << QLocale::Russian;
}

void TestPixels::separatorDrawn()
{
    QFETCH(QLocale::Language, language);
    form.reset();
    useLocale(language);
    form = std::make_unique<TForm1>(&fixedSeed);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    const QChar separator = QLocale().decimalPoint().front();
    // The pupil's answer and the check's own texts carry it as well.
    form->exampleRows()[0].answer->setText(form->exampleRows()[0].first->text());
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    const Rendering page = render(form->GroupBox4);
    for (const TForm1::ExampleRow &row : form->exampleRows()) {
        for (QWidget *shown :
             {static_cast<QWidget *>(row.first), static_cast<QWidget *>(row.second),
              static_cast<QWidget *>(row.correct), static_cast<QWidget *>(row.answer)}) {
            const QString text = shown->property("text").toString();
            const qsizetype point = text.indexOf(separator);
            if (point < 0)
                continue;
            // From the integer's ink to the fraction's there is no blank
            // wider than the gaps between glyphs: the separator is drawn.
            // Inside an edit field's frame, only its text.
            const QRect inner =
                shown == row.answer ? shown->rect().adjusted(4, 4, -4, -4) : shown->rect();
            const QRect where(shown->mapTo(form->GroupBox4, inner.topLeft()), inner.size());
            const QRect device = page.toDevice(where);
            QList<bool> inked;
            for (int x = device.left(); x <= device.right(); ++x)
                inked << !inkRows(page.image, QRect(x, device.top(), 1, device.height())).empty();
            const qsizetype left = inked.indexOf(true), right = inked.lastIndexOf(true);
            int gap = 0, widest = 0;
            for (qsizetype x = left; x <= right; ++x) {
                gap = inked[x] ? 0 : gap + 1;
                widest = qMax(widest, gap);
            }
            // A missing glyph leaves a blank as wide as a digit; letters of
            // one word stand closer.
            QVERIFY2(widest < shown->fontMetrics().height() / 3 * page.ratio,
                     qPrintable(QStringLiteral("%1: %2 blank columns").arg(text).arg(widest)));
        }
    }
}

QTEST_MAIN(TestPixels)
#include "tst_pixels.moc"
