// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick: the least a Qt program can show in place of the quiz, a main
// window with the same client area and three menus, ending on its first frame.
#include "firstframe.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    auto *client = new QWidget(&window);
    client->setFixedSize(712, 499);
    window.setCentralWidget(client);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    window.menuBar()->addMenu(QStringLiteral("Дополнительно"));
    window.menuBar()->addMenu(QStringLiteral("Благодарности"));
    window.menuBar()->addMenu(QStringLiteral("Автор"));
    const bench::FirstFrame frame(&window, true);
    window.show();
    return QApplication::exec();
}
