// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick: the least a Qt program can show in place of the quiz, a main
// window with the same client area and three menus.
// With the argument "uncover" it shows a button on a blank page instead and,
// once settled, presses it to swap that page for another blank one, ending on
// the second page's first frame: the least a change of pages costs.
#include "uncover.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include <cstring>

int main(int argc, char *argv[])
{
    const bool uncover = argc > 1 && std::strcmp(argv[1], "uncover") == 0;
    QApplication application(argc, argv);
    QMainWindow window;
    auto *client = new QWidget(&window);
    client->setFixedSize(712, 499);
    window.setCentralWidget(client);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    window.menuBar()->addMenu(QStringLiteral("Дополнительно"));
    window.menuBar()->addMenu(QStringLiteral("Благодарности"));
    window.menuBar()->addMenu(QStringLiteral("Автор"));
    if (!uncover) {
        window.show();
        return QApplication::exec();
    }

    QWidget *pages[2];
    for (QWidget *&page : pages) {
        page = new QWidget(client);
        page->setGeometry(client->rect());
        page->setAutoFillBackground(true);
    }
    pages[1]->hide();
    auto *button = new QPushButton(QStringLiteral("Вперед!!!"), pages[0]);
    button->setGeometry(272, 352, 153, 49);
    button->setAutoDefault(true);
    QObject::connect(button, &QPushButton::clicked, pages[0], [&pages] {
        pages[0]->hide();
        pages[1]->show();
    });
    button->setFocus();
    bench::waitForFirstFrame(&window);
    bench::settle();
    bench::pressUntilPainted(button, pages[1]);
    return 0;
}
