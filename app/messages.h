// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "layout.h"

#include <QStringView>

// The information boxes of the menu, one row per item. The acknowledgements
// begin with a space, as they always have.
namespace messages {

struct InformationBox {
    QAction *Ui::Form1::*item = nullptr;
    QStringView text;
};

// clang-format off
inline constexpr InformationBox informationBoxes[] = {
    {&Ui::Form1::Pebble1,  u" Выражается благодарность Тучкину Глебу, за неограниченную "
                           u"информационную поддерржку"},
    {&Ui::Form1::N5,       u" Огромная благодарность, за моральное и физическое содействие в "
                           u"построение программы, а так же за информационную и софтовую "
                           u"поддержку!!!"},
    {&Ui::Form1::Lantern1, u" Благодарность за усилинную работу в областе издевательств над автором)"},
    {&Ui::Form1::About1,   u"Эту программу написал Дробыш. Автор не несёт никакой ответственности "
                           u"за вред, который может причинить программа. Дополнительную "
                           u"информацию о программе можно получить у автора. Если вы заметили "
                           u"ошибку или что-то подобное, немедленно сообщите об этом учителю. "
                           u"Удачи в математических начинаниях!!!"},
};
// clang-format on

} // namespace messages
