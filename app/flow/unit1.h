// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/phase.h"
#include "grading.h"

#include <QMainWindow>

#include <cstdint>
#include <memory>

namespace layout {
struct Form1;
}
namespace flow {
class Announcer;
}
class QLineEdit;

class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    using SeedSource = std::uint32_t (*)();
    using Phase = flow::Phase;

    // The seed source is the calendar clock; tests hand in a fixed one.
    explicit TForm1(SeedSource seedSource = nullptr);
    ~TForm1() override;

    // All that others may read of the window beside what it shows: its
    // controls are its own.
    Phase phase() const { return current; }
    QChar decimalSeparator() const { return separator; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void describeForAccessibility();
    void connectHandlers();
    void guardFields();

    template <class Signal, class Sender>
    void on(Sender *sender, Signal signal, void (TForm1::*handler)(QObject *));
    // Whether a control answers in the current phase: none on a page that
    // is covered or gone.
    bool reaches(const QObject *control) const;
    // The one place the phase changes; false when the step does nothing.
    bool advance(flow::Step step);
    void showPhase();
    void refuseFocus(QWidget *old, QWidget *now);
    void keepText(QLineEdit *field);

    void FormCreate(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Timer1Timer(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Button3Click(QObject *Sender);
    void N4Click(QObject *Sender);
    void InformationClick(QObject *Sender);

    void writeExamples(std::uint32_t seed);
    quiz::Answers writeCorrectAnswers();
    void check();
    void describeAnswers();
    void announceResult();
    void hideWithoutPassingFocus(QWidget *widget);

    std::unique_ptr<layout::Form1> ui;
    Phase current = Phase::Welcome;
    quiz::Result result;
    flow::Announcer *announcer = nullptr;
    SeedSource seedSource = nullptr;
    QChar separator;
    // As drawn: the check and the reveal work the answers out from these.
    quiz::Examples examples{};
};
