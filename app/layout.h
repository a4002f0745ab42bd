// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window's controls and how they are laid out, as a form designer's
// generated class holds them: the window keeps one of these privately.

#include "examples.h"
#include "label.h"
#include "picture.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <array>

class QMainWindow;

namespace Ui {

// The controls of one example.
struct ExampleRow {
    Label *first = nullptr, *second = nullptr;
    QLineEdit *answer = nullptr;
    Label *mark = nullptr, *correct = nullptr;
};

struct Form1 {
    // The welcome page.
    QGroupBox *GroupBox = nullptr;
    Picture *Image2 = nullptr;
    Label *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
          *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label12 = nullptr,
          *Label17 = nullptr;
    QPushButton *Button2 = nullptr;
    QLineEdit *Edit1 = nullptr;

    // The test page, under the welcome page. Rows 1..10, top to bottom:
    // L10.., L20.., the answer fields, L50.. and, in the answers panel, L30...
    QGroupBox *GroupBox4 = nullptr;
    Picture *Image3 = nullptr, *Image1 = nullptr;
    std::array<ExampleRow, quiz::rowCount> rows{};
    Label *Label1 = nullptr, *Label9 = nullptr, *Label11 = nullptr, *Label13 = nullptr,
          *Label14 = nullptr, *Label16 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QPushButton *Button3 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    Label *Label10 = nullptr, *Label15 = nullptr;
    QPushButton *Button1 = nullptr;

    QTimer *Timer1 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *N1 = nullptr, *N3 = nullptr, *N8 = nullptr;
    QAction *N4 = nullptr, *Pebble1 = nullptr, *N5 = nullptr, *Lantern1 = nullptr,
            *About1 = nullptr;

    PictureCache pictures;

    // The window, its two pages, the timer and the menu, and the focus order
    // through both pages.
    void setupUi(QMainWindow *window);
};

} // namespace Ui
