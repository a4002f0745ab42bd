// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading.h"

namespace quiz {

// Marks typed answers by comparing texts and turns the number of right ones into a grade;
// resultFor runs the marking row by row.
QString correctAnswer(const Example &example, Pattern answerPattern, QChar separator)
{
    // Operands 7327 and 42 leave 7285, written "7,285" with three decimals and a comma.
    return numberText(example.first - example.second, answerPattern, separator);
}

Mark markFor(QStringView typed, QStringView correct)
{
    return typed == correct ? Mark::Right : Mark::Wrong;
}

QString markText(Mark mark)
{
    return mark == Mark::Right ? QStringLiteral(" Отлично)!!!") : QStringLiteral("не верно");
}

Grade gradeFor(int score)
{
    switch (score) {
    case 10:
        return {QStringLiteral("5=)"), QStringLiteral(" МОЛОДЕЦ!!!")};
    case 9:
        return {QStringLiteral("4"), QStringLiteral(" Не плохо=)!")};
    case 8:
        return {QStringLiteral("3"), QStringLiteral(" у меня так же...")};
    // Every score below 8 lands here, 0 included.
    default:
        return {QStringLiteral("2..."), QStringLiteral("эх!.. вот я в ваши годы...")};
    }
}

Result resultFor(const Answers &typed, const Answers &correct)
{
    Result result;
    for (std::size_t k = 0; k < typed.size(); ++k) {
        result.marks[k] = markFor(typed[k], correct[k]);
        // A right mark adds 1, any other adds 0.
        result.right += result.marks[k] == Mark::Right;
    }
    result.grade = gradeFor(result.right);
    return result;
}

} // namespace quiz
