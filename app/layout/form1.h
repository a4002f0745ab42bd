// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window's controls and how they are laid out, as a form designer's
// generated class holds them: the window keeps one of these privately.

#include "examples.h"
#include "layout/label.h"
#include "pictures/picture.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <array>

class QMainWindow;

namespace layout {

// The most characters an edit field holds, whatever reaches it: typing, a
// paste from the clipboard or the selection, a drop, or a text set or
// inserted by an assistive tool.
//
// A line edit lays out its whole text, not only the few dozen characters it
// shows, and walks that layout again for every blink of the cursor; when it
// cuts an over-long paste to its bound it copies the kept part once for each
// character kept, so a paste costs the square of the bound. Without a bound a
// pasted 10 MB froze the window for seconds, took half a gigabyte and kept a
// core busy while the field had the focus. Qt's own 32767 still makes a 10 MB
// paste cost up to a tenth of a second on a fast machine and a blink six to
// nine milliseconds. At 4096 the paste, a blink and the check that copies the
// name into its label each cost a few milliseconds, and no right answer (six
// characters at most) or name a pupil would type comes anywhere near it.
constexpr int maximumFieldLength = 4096;

// The controls of one example.
struct ExampleRow {
    Label *first = nullptr, *second = nullptr;
    QLineEdit *answer = nullptr;
    Label *mark = nullptr, *correct = nullptr;
};

struct Form1 {
    // The welcome page.
    QGroupBox *GroupBox = nullptr;
    pictures::Picture *Image2 = nullptr;
    Label *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
          *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label12 = nullptr,
          *Label17 = nullptr;
    QPushButton *Button2 = nullptr;
    QLineEdit *Edit1 = nullptr;

    // The test page, under the welcome page. Rows 1..10, top to bottom:
    // L10.., L20.., the answer fields, L50.. and, in the answers panel, L30...
    QGroupBox *GroupBox4 = nullptr;
    pictures::Picture *Image3 = nullptr, *Image1 = nullptr;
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

    pictures::Cache pictures;

    // The window, its two pages, the timer and the menu, and the focus order
    // through both pages.
    void setupUi(QMainWindow *window);
};

} // namespace layout
