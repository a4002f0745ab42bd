// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a screen reader hears beyond the controls' own texts: the result of
// the check spoken as soon as it is there, and answer fields that tell what
// the pupil typed, how it was marked and what was right. Everything here
// works on the values it is handed.

#include <QString>
#include <QWidget>

namespace flow {

// How the window's own controls are read: installed once, before the first
// of them exists.
void installAccessibility();

QString exampleName(int row, const QString &first, const QString &second);
QString resultText(const QString &grade, const QString &comment, int right, int of);

// What an answer field says about its example. An empty typed answer is
// said to be missing; a very long one is cut.
enum class Shown { Example, Revealed, Checked };
struct FieldFacts {
    int row = 0;
    QString first, second, typed, mark, correct;
};
QString answerFieldName(Shown shown, const FieldFacts &facts);

// Speaks a text without taking the focus, so that nothing moves for a pupil
// who looks at the screen. Each screen reader is told in the way its bridge
// has: Qt's announcement from Qt 6.8 on, on every platform; before, on
// Windows, a text value change, which Qt raises as a UI Automation
// notification, and elsewhere an empty notification that shows itself anew
// for every text, which AT-SPI readers speak the moment it is shown.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *parent);

    void announce(const QString &text);
    const QString &text() const { return spoken; }

Q_SIGNALS:
    // Once for every text handed to the screen reader.
    void announced(const QString &text);

private:
    QString spoken;
};

} // namespace flow
