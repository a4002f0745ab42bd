// SPDX-License-Identifier: GPL-3.0-or-later
// The test page as it is painted, measured in its pixels: where the signs
// stand against the digits, that every character is drawn, how the panels
// look. Run once at the usual density and once with QT_SCALE_FACTOR=2.
#include "flow/unit1.h"
#include "formtesting.h"
#include "layout/label.h"

#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>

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
    for (Label *label :
         Controls(form).GroupBox4->findChildren<Label *>(Qt::FindDirectChildrenOnly)) {
        if (label->objectName().isEmpty() && label->text() == sign && label->y() == top)
            return label;
    }
    return nullptr;
}

} // namespace

class TestPixels : public FormTest
{
    Q_OBJECT

private Q_SLOTS:
    void signsAtTheDigitsMiddle_data();
    void signsAtTheDigitsMiddle();
    void separatorDrawn_data();
    void separatorDrawn();
    void panels_data();
    void panels();
    void labelsHideTheFrameUnderThem();
    void labelsDrawTheirTextAsQtDoes();

private:
    // Every row starts on the test page.
    void initForm() override;
};

void TestPixels::initForm()
{
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    QVERIFY(ui.GroupBox->isHidden());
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
    const Rendering page = render(ui.GroupBox4);
    for (const Controls::Row &row : ui.rows) {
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
    // A window of its own, drawn under the row's locale.
    form.reset();
    form = shownForm(language);
    QVERIFY(form);
    ui = Controls(*form);
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    const QChar separator = QLocale().decimalPoint().front();
    // The pupil's answer and the check's own texts carry it as well.
    ui.rows[0].answer->setText(ui.rows[0].first->text());
    QTest::mouseClick(ui.Button1, Qt::LeftButton);

    const Rendering page = render(ui.GroupBox4);
    for (const Controls::Row &row : ui.rows) {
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
            const QRect where(shown->mapTo(ui.GroupBox4, inner.topLeft()), inner.size());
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
            QVERIFY2(widest < qreal(shown->fontMetrics().height()) / 3 * page.ratio,
                     qPrintable(QStringLiteral("%1: %2 blank columns").arg(text).arg(widest)));
        }
    }
}

void TestPixels::panels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("captioned");
    QTest::newRow("answers panel") << QStringLiteral("GroupBox1") << false;
    QTest::newRow("grade panel, «Оценка»") << QStringLiteral("GroupBox2") << true;
}

void TestPixels::panels()
{
    QFETCH(QString, name);
    QFETCH(bool, captioned);
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    auto *panel = form->findChild<QGroupBox *>(name);
    QVERIFY(panel && panel->isVisible());
    const Rendering drawn = render(panel);
    const QImage &image = drawn.image;
    const int ratio = qRound(drawn.ratio);
    // The frame's left edge: a clearly visible line, from near the top to
    // the bottom.
    const int frameTop = panel->fontMetrics().height() / 2 * ratio;
    for (int y = frameTop + 2 * ratio; y < image.height() - 2 * ratio; y += 7)
        QVERIFY2(qGray(image.pixel(0, y)) <= 160, qPrintable(QString::number(y)));
    // Pure white inside, where no label stands.
    QList<QRect> labels;
    for (const QWidget *child : panel->findChildren<QWidget *>())
        labels << drawn.toDevice(child->geometry()).adjusted(-1, -1, 1, 1);
    const QRect caption =
        drawn.toDevice(QRect(8, 0, panel->fontMetrics().horizontalAdvance(panel->title()),
                             panel->fontMetrics().height()));
    labels << caption.adjusted(-2, -2, 2, 2);
    int white = 0;
    for (int y = frameTop + 4 * ratio; y < image.height() - 4 * ratio; y += 3) {
        for (int x = 4 * ratio; x < image.width() - 4 * ratio; x += 3) {
            if (std::any_of(labels.cbegin(), labels.cend(),
                            [x, y](const QRect &r) { return r.contains(x, y); }))
                continue;
            QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
            ++white;
        }
    }
    QVERIFY(white > 100);
    if (captioned) {
        // The caption's ink lies on both sides of the frame's top line.
        const QRect caption =
            drawn.toDevice(QRect(8, 0, panel->fontMetrics().horizontalAdvance(panel->title()),
                                 panel->fontMetrics().height()));
        const Span rows = inkRows(image, caption);
        QVERIFY(!rows.empty());
        QVERIFY2(rows.first < frameTop && rows.last > frameTop,
                 qPrintable(QStringLiteral("caption %1..%2, frame at %3")
                                .arg(rows.first)
                                .arg(rows.last)
                                .arg(frameTop)));
    }
}

// Where a label stands on the backdrop's dark frame, as the page title and
// the first column's operands do, its own white ground hides the frame.
void TestPixels::labelsHideTheFrameUnderThem()
{
    const auto isFrame = [](QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 20; };
    const Rendering page = render(ui.GroupBox4);
    const QImage backdrop = ui.Image3->renderedImage().convertToFormat(QImage::Format_RGB32);
    int covered = 0;
    for (const Label *label : ui.GroupBox4->findChildren<Label *>(Qt::FindDirectChildrenOnly)) {
        const QRect area = page.toDevice(label->geometry()) & page.image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (backdrop.rect().contains(x, y) && isFrame(backdrop.pixel(x, y)))
                    ++covered;
                if (isFrame(page.image.pixel(x, y)))
                    QFAIL(qPrintable(QStringLiteral("the frame shows through %1 at %2, %3")
                                         .arg(label->objectName())
                                         .arg(x)
                                         .arg(y)));
            }
        }
    }
    QVERIFY2(covered > 100, qPrintable(QString::number(covered)));
}

// A label lays its text out to take its size and to paint it; both
// must be what Qt's own one-line text drawing gives, pixel for pixel, for
// every text of the window and for texts a pupil may bring.
void TestPixels::labelsDrawTheirTextAsQtDoes()
{
    ui.Edit1->setText(QStringLiteral("Петя Ivanov  "));
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    struct Case {
        QString text;
        const Label *look;
    };
    std::vector<Case> cases;
    for (const Label *label : form->findChildren<Label *>())
        cases.push_back({label->text(), label});
    for (const QString &text : {QStringLiteral(" two  trailing  "), QStringLiteral("a\tb"),
                                QStringLiteral("line\nbreak\r"), QString()})
        cases.push_back({text, ui.Label13});

    QWidget holder;
    for (const Case &c : cases) {
        auto *label = new Label(&holder);
        label->setFont(c.look->font());
        label->setPalette(c.look->palette());
        label->setText(c.text);
        const QString measured = c.text.isEmpty() ? QStringLiteral(" ") : c.text;
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
        QCOMPARE(label->width(),
                 label->fontMetrics().boundingRect(QRect(), flags, measured).width());

        const QPixmap drawn = label->grab();
        QPixmap expected(drawn.size());
        expected.setDevicePixelRatio(drawn.devicePixelRatio());
        expected.fill(label->palette().color(QPalette::Window));
        QPainter painter(&expected);
        painter.setFont(label->font());
        painter.setPen(label->palette().color(QPalette::WindowText));
        painter.drawText(QRectF(label->rect()), flags, c.text);
        painter.end();
        // The label paints its own ground, so its grab may carry an alpha
        // channel that every pixel leaves opaque.
        QVERIFY2(drawn.toImage().convertToFormat(QImage::Format_RGB32) ==
                     expected.toImage().convertToFormat(QImage::Format_RGB32),
                 qPrintable(c.text));
    }
}

QTEST_MAIN(TestPixels)
#include "tst_pixels.moc"
