// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The texts of the menu commands' information boxes. The acknowledgements
// begin with a space, as they always have.
namespace messages {

inline QString pebble()
{
    return QStringLiteral(" Выражается благодарность Тучкину Глебу, за неограниченную "
                          "информационную поддерржку");
}

inline QString bublik()
{
    return QStringLiteral(" Огромная благодарность, за моральное и физическое содействие в "
                          "построение программы, а так же за информационную и софтовую "
                          "поддержку!!!");
}

inline QString lantern()
{
    return QStringLiteral(
        " Благодарность за усилинную работу в областе издевательств над автором)");
}

inline QString about()
{
    return QStringLiteral(
        "Эту программу написал Дробыш. Автор не несёт никакой ответственности за вред, "
        "который может причинить программа. Дополнительную информацию о программе можно "
        "получить у автора. Если вы заметили ошибку или что-то подобное, немедленно сообщите "
        "об этом учителю. Удачи в математических начинаниях!!!");
}

} // namespace messages
