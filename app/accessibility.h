// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a screen reader hears beyond the controls' own texts: the result of
// the check spoken as soon as it is there, and answer fields that tell what
// the pupil typed, how it was marked and what was right.

#include <QString>
#include <QWidget>

class TForm1;

namespace accessibility {

QString exampleName(int row, const QString &first, const QString &second);
// An empty typed answer is said to be missing; a very long one is cut.
QString checkedFieldName(const QString &example, const QString &typed, const QString &mark,
                         const QString &correct);
QString revealedFieldName(const QString &example, const QString &correct);
QString resultText(const QString &grade, const QString &comment, int right, int of);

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

// Names the panels and sets up the announcer; once, when the window is built.
void prepare(TForm1 &form);
// After the check: the fields describe their results, and the result is
// spoken unless the welcome page still covers it.
void afterCheck(TForm1 &form);
// After the welcome page is gone: the revealed or checked answers are
// described, and a result that was reached behind the page is spoken now.
void afterUncover(TForm1 &form);

} // namespace accessibility
