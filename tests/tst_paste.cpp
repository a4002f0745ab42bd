// SPDX-License-Identifier: GPL-3.0-or-later
// Huge texts pasted or set into the edit fields of a shown window: the window
// answers again soon, memory stays put, the focused field does not keep a core
// busy, and the check still marks and grades what the fields hold.
#include "formtesting.h"
#include "measuring.h"

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QStyleHints>

using namespace formtesting;
using namespace measuring;

namespace {

// Milliseconds until the window has handled the action and repainted.
template <typename Action> double msToReturn(QWidget *window, Action action)
{
    QElapsedTimer clock;
    clock.start();
    action();
    QCoreApplication::processEvents();
    window->repaint();
    return double(clock.nsecsElapsed()) / 1e6;
}

// Processor time per repaint of the focused field while nothing else happens:
// the repaints are the cursor's blinks.
double msPerBlink(QLineEdit *field)
{
    constexpr int blinks = 8;
    PaintCounter counter(field);
    QCoreApplication::processEvents();
    counter.paints = 0;
    const double start = processorMs();
    QElapsedTimer wall;
    wall.start();
    while (counter.paints < blinks && wall.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return counter.paints < blinks ? -1 : (processorMs() - start) / counter.paints;
}

constexpr qsizetype KiB = 1024;
constexpr qsizetype MiB = 1024 * KiB;

} // namespace

class TestPaste : public FormTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hugeText_data();
    void hugeText();
};

void TestPaste::initTestCase()
{
    // Quick blinks, so that a few of them take little time.
    QGuiApplication::styleHints()->setCursorFlashTime(20);
}

void TestPaste::hugeText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("way");
    QTest::addColumn<qsizetype>("length");

    for (const char *field : {"Edit1", "E23"}) {
        for (const qsizetype length : {KiB, MiB, 10 * MiB}) {
            QTest::addRow("%s, Ctrl+V, %lld KiB", field, (long long)(length / KiB))
                << field << "Ctrl+V" << length;
        }
        for (const char *way : {"assistive set", "assistive insert"})
            QTest::addRow("%s, %s, 10 MiB", field, way) << field << way << 10 * MiB;
    }
}

void TestPaste::hugeText()
{
    QFETCH(QString, field);
    QFETCH(QString, way);
    QFETCH(qsizetype, length);

    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const bool nameField = field == QLatin1String("Edit1");
    if (!nameField)
        ui.Button2->click();
    auto *edit = form->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(edit->hasFocus());

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(accessible && accessible->editableTextInterface());
    const auto enter = [&](const QString &text) -> std::function<void()> {
        if (way == QLatin1String("Ctrl+V")) {
            QGuiApplication::clipboard()->setText(text);
            return [edit] { QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); };
        }
        if (way == QLatin1String("assistive set"))
            return [accessible, text] { accessible->setText(QAccessible::Value, text); };
        return [accessible, text] { accessible->editableTextInterface()->insertText(0, text); };
    };

    const QString pattern = nameField ? QStringLiteral("Петя Иванов ") : QStringLiteral("1,12 ");
    const QString text = pattern.repeated(length / pattern.size() + 1).left(length);

    // The yardsticks: rendering the whole window once, and copying the text
    // once, work that any way in must do and that a loaded machine slows down
    // as much. A field that lays out all it is given costs hundreds of times
    // that. They are measured again before every try, so that a try and its
    // yardstick see the same moment of a shared machine's load.
    // render is the quickest seen, the blink's yardstick below.
    double render = 1e9;
    const auto yardstick = [&] {
        double thisRender = 1e9, copy = 1e9;
        for (int i = 0; i < 3; ++i) {
            thisRender = std::min(thisRender, msToReturn(form.get(), [&] { form->grab(); }));
            copy =
                std::min(copy, msToReturn(form.get(), [&] { QString(text.data(), text.size()); }));
        }
        render = std::min(render, thisRender);
        return thisRender + copy;
    };

    const auto action = enter(text);
    // A few tries, so that a moment of load on a shared machine does not count.
    // The memory is that of the tries alone, not of their yardsticks' copies.
    double taken = 1e9, reference = 1;
    long long peakGrowth = 0;
    constexpr double slowest = 20;
    for (int i = 0; i < 5 && taken > slowest * reference; ++i) {
        const double thisReference = yardstick();
        edit->clear();
        QVERIFY(resetPeak());
        const long long residentBefore = statusKib("VmRSS");
        const double thisTry = msToReturn(form.get(), action);
        peakGrowth = std::max(peakGrowth, statusKib("VmHWM") - residentBefore);
        if (thisTry / thisReference < taken / reference) {
            taken = thisTry;
            reference = thisReference;
        }
    }
    QVERIFY2(
        taken <= slowest * reference,
        qPrintable(QStringLiteral("%1 ms to return, %2 ms to render the window and copy the text")
                       .arg(taken)
                       .arg(reference)));
    QVERIFY2(peakGrowth < 50 * 1024, qPrintable(QStringLiteral("%1 KiB more").arg(peakGrowth)));

    // Whatever the field kept is the pasted text's beginning, a kilobyte whole.
    QVERIFY(!edit->text().isEmpty());
    QVERIFY(text.startsWith(edit->text()));
    if (length <= KiB)
        QCOMPARE(edit->text(), text);

    if (way == QLatin1String("Ctrl+V")) {
        const double blink = msPerBlink(edit);
        // -1: no blink at all. Eight cheap blinks may take no measurable
        // processor time where its clock ticks coarsely (Windows).
        QVERIFY2(blink >= 0, "the cursor never blinked");
        QVERIFY2(blink < 10 * render,
                 qPrintable(QStringLiteral("%1 ms per blink, %2 ms to render the window")
                                .arg(blink)
                                .arg(render)));
    }

    if (nameField)
        ui.Button2->click();
    const auto &rows = ui.rows;
    for (int k = 0; k < 10; ++k) {
        if (rows[k].answer != edit)
            rows[k].answer->setText(fixedAnswer(k));
    }
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QCOMPARE(ui.Label13->text(), ui.Edit1->text());
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(rows[k].mark->text(), rows[k].answer == edit ? QStringLiteral("не верно")
                                                              : QStringLiteral(" Отлично)!!!"));
    }
    QCOMPARE(ui.Label10->text(), nameField ? QStringLiteral("5=)") : QStringLiteral("4"));
}

QTEST_MAIN(TestPaste)
#include "tst_paste.moc"
