// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls.h"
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
public:
    using SeedSource = std::uint32_t (*)();

    // The seed source is the calendar clock; tests hand in a fixed one.
    explicit TForm1(SeedSource seedSource = nullptr);

    // The controls, public as the window's layout is: the handlers and the
    // tests reach the window only through them.
    Label *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    QPushButton *Button2;
    QGroupBox *GroupBox;
    QLineEdit *Edit1;
    Label *Label12;
    Picture *Image2;
    QGroupBox *GroupBox4;
    Picture *Image1;
    Label *L10, *L11, *L12, *L13, *L18, *L14, *L15, *L16, *L17, *L19;
    Label *L20, *L21, *L22, *L23, *L28, *L24, *L25, *L26, *L27, *L29;
    Label *Label1;
    Label *L50, *L51, *L52, *L53, *L54, *L55, *L56, *L57, *L58, *L59;
    Label *Label9, *Label11, *Label13, *Label14, *Label16;
    QPushButton *Button3;
    QGroupBox *GroupBox2;
    Label *Label10, *Label15;
    QGroupBox *GroupBox1;
    Label *L30, *L31, *L32, *L33, *L38, *L34, *L35, *L36, *L37, *L39;
    QLineEdit *E20, *E21, *E22, *E23, *E24, *E25, *E29, *Edit28, *E27, *E26;
    QPushButton *Button1;
    QTimer *Timer1;
    QMenuBar *MainMenu1;
    QMenu *N1;
    QAction *N4;
    QMenu *N3;
    QAction *Pebble1, *N5, *Lantern1;
    Picture *Image3;
    QMenu *N8;
    QAction *About1;
    Label *Label17;

    void FormCreate(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Pebble1Click(QObject *Sender);
    void N5Click(QObject *Sender);
    void Lantern1Click(QObject *Sender);
    void N4Click(QObject *Sender);
    void About1Click(QObject *Sender);
    void Button2Click(QObject *Sender);

    // The controls of one example, in row order 1..10.
    struct Row {
        Label *first, *second;
        QLineEdit *answer;
        Label *mark, *correct;
    };
    std::array<Row, 10> rows() const;

    QChar decimalSeparator() const { return separator; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void createWindow();
    void createWelcomePage();
    void createTestPage();
    void createExampleRows();
    void createAnswersPanel();
    void createGradePanel();
    void createMenu();
    void createTimer();
    void setFocusOrder();
    void describeForAccessibility();
    void connectHandlers();

    template <class Signal, class Sender>
    void on(Sender *sender, Signal signal, void (TForm1::*handler)(QObject *));
    void writeExamples(std::uint32_t seed);
    QString correctAnswerOf(std::size_t row) const;
    void hideWithoutPassingFocus(QWidget *widget);

    PictureCache pictures;
    SeedSource seedSource;
    QChar separator;
    // The operand labels are read back with the separator they were written
    // with, whatever the regional settings say by the time of the check.
    QChar operandSeparator;
};
