// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands of the main window: the answer reveal and the boxes.
#include "accessibility.h"
#include "messages.h"
#include "platform.h"
#include "unit1.h"

void TForm1::Pebble1Click(QObject *)
{
    platform::showInformationBox(this, messages::pebble());
}

void TForm1::N5Click(QObject *)
{
    platform::showInformationBox(this, messages::bublik());
}

void TForm1::Lantern1Click(QObject *)
{
    platform::showInformationBox(this, messages::lantern());
}

void TForm1::About1Click(QObject *)
{
    platform::showInformationBox(this, messages::about());
}

void TForm1::N4Click(QObject *)
{
    // Only the welcome page can be uncovered this way, and nothing shows it
    // again, so the reveal happens at most once and only before "Вперед!!!".
    if (GroupBox->isHidden())
        return;
    uncoverTestPage();
    GroupBox1->show();
    for (std::size_t k = 0; k < rows.size(); ++k)
        rows[k].correct->setText(correctAnswerOf(k));
    accessibility::afterUncover(*this);
}
