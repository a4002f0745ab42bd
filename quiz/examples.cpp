// SPDX-License-Identifier: GPL-3.0-or-later
#include "examples.h"

#include <random>

namespace quiz {

namespace {

// Turns a seed into ten pairs of operands: one engine, seeded once, feeds the digits in a fixed
// order, and place values then make each operand an integer.
class Draw
{
public:
    explicit Draw(std::uint32_t seed) : engine(seed) {}

    int digit(DigitRange range)
    {
        // Both bounds are inclusive: {6, 11} can give 11, and {0, 0} gives 0.
        return std::uniform_int_distribution<int>(range.lo, range.hi)(engine);
    }

    Digits operand(const OperandRule &spec)
    {
        Digits d;
        // The draws share one engine, so reordering them changes the examples a seed gives.
        d.ones = digit(spec.ones);
        d.tenths = digit(spec.tenths);
        d.hundredths = digit(spec.hundredths);
        d.thousandths = digit(spec.thousandths);
        return d;
    }

private:
    std::mt19937 engine;
};

} // namespace

std::array<DrawnDigits, rowCount> drawDigits(std::uint32_t seed)
{
    Draw draw(seed);
    std::array<DrawnDigits, rowCount> rows;
    for (int k = 0; k < rowCount; ++k) {
        rows[k].first = draw.operand(exampleRules[k].first);
        rows[k].second = draw.operand(exampleRules[k].second);
    }
    return rows;
}

Examples drawExamples(std::uint32_t seed)
{
    const auto digits = drawDigits(seed);
    Examples examples;
    for (int k = 0; k < rowCount; ++k)
        examples[k] = {thousandthsOf(digits[k].first), thousandthsOf(digits[k].second)};
    return examples;
}

} // namespace quiz
