// SPDX-License-Identifier: GPL-3.0-or-later
// For the road of the Windows program under Wine, which cannot be asked for
// its texts: the ten correct answers of the examples one seed draws, one a
// line, rows 1 to 10, with the given decimal separator.
//
//     answers <seed> <separator>

#include "examples.h"
#include "grading.h"

#include <QByteArray>
#include <QTextStream>

#include <charconv>
#include <cstdint>

int main(int argc, char *argv[])
{
    QTextStream out(stdout);
    QTextStream errors(stderr);
    const QByteArray seedText = argc == 3 ? QByteArray(argv[1]) : QByteArray();
    const QString separatorText = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    std::uint32_t seed = 0;
    const auto [end, error] = std::from_chars(seedText.cbegin(), seedText.cend(), seed);
    if (argc != 3 || error != std::errc() || end != seedText.cend() || separatorText.size() != 1) {
        errors << "usage: answers <seed> <separator>\n";
        return 2;
    }
    const QChar separator = separatorText.front();
    const quiz::Examples examples = quiz::drawExamples(seed);
    for (int row = 0; row < quiz::rowCount; ++row)
        out << quiz::correctAnswer(examples[row], quiz::exampleRules[row].answer, separator)
            << '\n';
    return 0;
}
