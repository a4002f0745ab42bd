// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "examples.h"
#include "numbertext.h"

#include <QString>
#include <QStringView>

#include <array>

namespace quiz {

struct CorrectAnswer {
    float value = 0.0f;
    QString text;
    ReadError error = ReadError::None;
    bool ok() const { return error == ReadError::None; }
};

// The operand texts are read back with the separator they were written with;
// the answer is written with the separator in force now. The two differ when
// the regional settings change between the drawing and the check.
CorrectAnswer correctAnswer(QStringView first, QStringView second, QChar operandSeparator,
                            Pattern answerPattern, QChar answerSeparator);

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
