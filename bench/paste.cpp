// SPDX-License-Identifier: GPL-3.0-or-later
// Pastes a text of a given length into one edit field of a fresh, shown window
// with Ctrl+V, leaves the focus there while the cursor blinks, then runs the
// check. Prints one line: milliseconds from the key press until the window has
// repainted, the characters the field then holds, the growth of the peak and
// of the resident memory over the paste in KiB, the processor time one cursor
// blink costs in milliseconds and what that makes of one core at the default
// blink rate in per cent, and the milliseconds of the check with its repaint.
//
// Arguments: name|answer, the length in characters, self|external (the bench
// fills the clipboard itself, or another program already holds the text on
// it), and optionally a length bound to give the field in place of its own,
// to weigh other bounds.
#include "firstframe.h"
#include "flow/unit1.h"
#include "formtesting.h"
#include "measuring.h"
#include "startup/run.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QStyleHints>
#include <QTest>

#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s name|answer length self|external [bound]\n", argv[0]);
        return 2;
    }
    const bool nameField = std::string_view(argv[1]) == "name";
    const qsizetype length = std::atoll(argv[2]);
    const bool external = std::string_view(argv[3]) == "external";

    QApplication application(argc, argv);
    startup::prepareApplication();
    // Fast blinks, so that a few seconds show what a blink costs.
    constexpr int flashMs = 40;
    constexpr int defaultFlashMs = 1000;
    QGuiApplication::styleHints()->setCursorFlashTime(flashMs);

    // A name or an answer, only longer.
    const QString pattern = nameField ? QStringLiteral("Петя Иванов ") : QStringLiteral("1,12 ");
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += pattern.left(length - text.size());
    if (!external)
        QGuiApplication::clipboard()->setText(text);
    text = QString();

    TForm1 Form1;
    const formtesting::Controls ui(Form1);
    bench::waitForFirstFrame(&Form1);
    Form1.activateWindow();
    if (!QTest::qWaitForWindowActive(&Form1)) {
        std::fprintf(stderr, "the window never became active\n");
        return 1;
    }
    if (!nameField)
        ui.Button2->click();
    QLineEdit *field = nameField ? ui.Edit1 : ui.field("E20");
    if (argc == 5)
        field->setMaxLength(int(std::atoll(argv[4])));
    QTest::mouseClick(field, Qt::LeftButton);
    QCoreApplication::processEvents();

    measuring::resetPeak();
    const long long rssBefore = measuring::statusKib("VmRSS");
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    Form1.repaint();
    const double pasteMs = double(clock.nsecsElapsed()) / 1e6;
    const long long peakGrowth = measuring::statusKib("VmHWM") - rssBefore;
    const long long rssGrowth = measuring::statusKib("VmRSS") - rssBefore;

    // The cursor blinks in the focused field; count its repaints.
    QCoreApplication::processEvents();
    measuring::PaintCounter counter(field);
    const double cpuBefore = measuring::processorMs();
    QElapsedTimer idle;
    idle.start();
    while (counter.paints < 40 && idle.elapsed() < 4000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double blinkMs = (measuring::processorMs() - cpuBefore) / std::max(counter.paints, 1);
    const double idlePercent = blinkMs * 2 / defaultFlashMs * 100;

    if (nameField) {
        ui.Button2->click();
        Form1.repaint();
    }
    clock.restart();
    ui.Button1->click();
    Form1.repaint();
    const double checkMs = double(clock.nsecsElapsed()) / 1e6;

    std::printf("%.3f %lld %lld %lld %.4f %.3f %.3f\n", pasteMs, (long long)field->text().size(),
                peakGrowth, rssGrowth, blinkMs, idlePercent, checkMs);
    return 0;
}
