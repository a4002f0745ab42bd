// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a screen reader hears beyond the controls' own texts: the result of
// the check spoken as soon as it is there, and answer fields that tell what
// the pupil typed, how it was marked and what was right. Everything here
// works on the values it is handed.

#include <QString>
#include <QWidget>

namespace accessibility {

// How the window's own controls are read: installed once, before the first
// of them exists.
void install();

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
// who looks at the screen: an empty notification that shows itself anew for
// every text. Qt's bridge has no call for an announcement, but a screen
// reader reads a notification the moment it is shown.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *parent);

    void announce(const QString &text);
    const QString &text() const { return spoken; }

private:
    QString spoken;
};

} // namespace accessibility
