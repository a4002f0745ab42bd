// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls.h"
#include "examples.h"
#include "numbertext.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cstdint>

class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    using SeedSource = std::uint32_t (*)();

    // The program builds the covered test page after the first frame, so
    // that the window shows sooner; it is complete before any input reaches
    // a control or any handler runs. A window that may never be shown builds
    // it at once.
    enum class TestPageBuild { AtOnce, AfterFirstFrame };

    // The seed source is the calendar clock; tests hand in a fixed one.
    explicit TForm1(SeedSource seedSource = nullptr,
                    TestPageBuild testPageBuild = TestPageBuild::AtOnce);

    // Builds the test page now if it is not built yet.
    void completeLayout();
    bool isLayoutComplete() const { return layoutComplete; }

    // The controls, public as the window's layout is: the handlers and the
    // tests reach the window only through them.
    Label *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
          *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
    QPushButton *Button2 = nullptr;
    QGroupBox *GroupBox = nullptr;
    QLineEdit *Edit1 = nullptr;
    Label *Label12 = nullptr;
    Picture *Image2 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    Picture *Image1 = nullptr;
    Label *L10 = nullptr, *L11 = nullptr, *L12 = nullptr, *L13 = nullptr, *L18 = nullptr,
          *L14 = nullptr, *L15 = nullptr, *L16 = nullptr, *L17 = nullptr, *L19 = nullptr;
    Label *L20 = nullptr, *L21 = nullptr, *L22 = nullptr, *L23 = nullptr, *L28 = nullptr,
          *L24 = nullptr, *L25 = nullptr, *L26 = nullptr, *L27 = nullptr, *L29 = nullptr;
    Label *Label1 = nullptr;
    Label *L50 = nullptr, *L51 = nullptr, *L52 = nullptr, *L53 = nullptr, *L54 = nullptr,
          *L55 = nullptr, *L56 = nullptr, *L57 = nullptr, *L58 = nullptr, *L59 = nullptr;
    Label *Label9 = nullptr, *Label11 = nullptr, *Label13 = nullptr, *Label14 = nullptr,
          *Label16 = nullptr;
    QPushButton *Button3 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    Label *Label10 = nullptr, *Label15 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    Label *L30 = nullptr, *L31 = nullptr, *L32 = nullptr, *L33 = nullptr, *L38 = nullptr,
          *L34 = nullptr, *L35 = nullptr, *L36 = nullptr, *L37 = nullptr, *L39 = nullptr;
    QLineEdit *E20 = nullptr, *E21 = nullptr, *E22 = nullptr, *E23 = nullptr, *E24 = nullptr,
              *E25 = nullptr, *E29 = nullptr, *Edit28 = nullptr, *E27 = nullptr, *E26 = nullptr;
    QPushButton *Button1 = nullptr;
    QTimer *Timer1 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *N1 = nullptr;
    QAction *N4 = nullptr;
    QMenu *N3 = nullptr;
    QAction *Pebble1 = nullptr, *N5 = nullptr, *Lantern1 = nullptr;
    Picture *Image3 = nullptr;
    QMenu *N8 = nullptr;
    QAction *About1 = nullptr;
    Label *Label17 = nullptr;

    void FormCreate(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Pebble1Click(QObject *Sender);
    void N5Click(QObject *Sender);
    void Lantern1Click(QObject *Sender);
    void N4Click(QObject *Sender);
    void About1Click(QObject *Sender);
    void Button2Click(QObject *Sender);

    // The controls of one example.
    struct ExampleRow {
        Label *first = nullptr, *second = nullptr;
        QLineEdit *answer = nullptr;
        Label *mark = nullptr, *correct = nullptr;
    };
    // Rows 1..10, top to bottom.
    const std::array<ExampleRow, quiz::rowCount> &exampleRows() const { return rows; }

    QChar decimalSeparator() const { return separator; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createWindow();
    void createWelcomePage();
    void createTestPage();
    void createExampleRows();
    void createAnswersPanel();
    void createGradePanel();
    void createMenu();
    void createTimer();
    void collectExampleRows();
    void requireEveryControl() const;
    void setFocusOrder();
    void describeForAccessibility();
    void connectWindowHandlers();
    void connectTestPageHandlers();

    template <class Signal, class Sender>
    void on(Sender *sender, Signal signal, void (TForm1::*handler)(QObject *));
    void writeExamples(std::uint32_t seed);
    QString correctAnswerOf(std::size_t row) const;
    void hideWithoutPassingFocus(QWidget *widget);
    void uncoverTestPage();

    PictureCache pictures;
    std::array<ExampleRow, quiz::rowCount> rows{};
    SeedSource seedSource = nullptr;
    QChar separator;
    // The operand labels are read back with the separator they were written
    // with, whatever the regional settings say by the time of the check.
    QChar operandSeparator;
    bool layoutComplete = false;
    bool layoutQueued = false;
};
