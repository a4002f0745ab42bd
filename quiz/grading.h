// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "examples.h"
#include "numbertext.h"

#include <QString>
#include <QStringView>

#include <array>

namespace quiz {

// The exact difference of the two operands, written with the row's answer
// pattern.
QString correctAnswer(const Example &example, Pattern answerPattern, QChar separator);

enum class Mark { Wrong, Right };

// Exact text comparison: no trimming, no number conversion.
Mark markFor(QStringView typed, QStringView correct);
QString markText(Mark mark);

// What the grade panel shows: the grade itself and the comment on it.
struct Grade {
    QString text;
    QString comment;
};

Grade gradeFor(int score);

using Answers = std::array<QString, rowCount>;

// The outcome of the check: each row's mark, how many are right, the grade.
struct Result {
    std::array<Mark, rowCount> marks{};
    int right = 0;
    Grade grade;
};

Result resultFor(const Answers &typed, const Answers &correct);

} // namespace quiz
