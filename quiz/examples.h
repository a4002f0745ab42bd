// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numbertext.h"

#include <array>
#include <cstdint>

namespace quiz {

constexpr int rowCount = 10;

struct DigitRange {
    int lo = 0;
    int hi = 0;
};

// Place values are ones, tenths, hundredths and thousandths. Row 9's first
// operand lets its thousandths run up to 11, carrying into the hundredths.
struct OperandRule {
    DigitRange ones, tenths, hundredths, thousandths;
    Pattern pattern = Pattern::Whole;
};

struct ExampleRule {
    OperandRule first, second;
    Pattern answer = Pattern::Whole;
};

// clang-format off
inline constexpr std::array<ExampleRule, rowCount> exampleRules{{
    //  first: ones    tenths  hundr.  thous.   pattern                second: ones tenths hundr. thous.  pattern               answer
    {{{6, 9}, {6, 8}, {0, 0}, {0, 0},  Pattern::Tenths},      {{1, 4}, {1, 4}, {0, 0}, {0, 0}, Pattern::Tenths},      Pattern::Tenths},
    {{{6, 9}, {0, 0}, {6, 8}, {0, 0},  Pattern::Hundredths},  {{1, 4}, {0, 0}, {0, 0}, {0, 0}, Pattern::Whole},       Pattern::Hundredths},
    {{{6, 9}, {6, 8}, {1, 8}, {0, 0},  Pattern::Hundredths},  {{1, 4}, {1, 4}, {0, 0}, {0, 0}, Pattern::Tenths},      Pattern::Hundredths},
    {{{1, 8}, {0, 0}, {0, 0}, {0, 0},  Pattern::Whole},       {{0, 0}, {1, 7}, {1, 8}, {0, 0}, Pattern::Hundredths},  Pattern::Hundredths},
    {{{5, 9}, {5, 8}, {0, 0}, {0, 0},  Pattern::Tenths},      {{0, 3}, {0, 0}, {1, 8}, {0, 0}, Pattern::Hundredths},  Pattern::Hundredths},
    {{{5, 9}, {1, 4}, {0, 0}, {0, 0},  Pattern::Tenths},      {{1, 3}, {6, 8}, {0, 0}, {0, 0}, Pattern::Tenths},      Pattern::Tenths},
    {{{5, 9}, {1, 3}, {1, 8}, {0, 0},  Pattern::Hundredths},  {{0, 3}, {5, 8}, {0, 0}, {0, 0}, Pattern::Tenths},      Pattern::Hundredths},
    {{{5, 9}, {2, 9}, {0, 0}, {0, 0},  Pattern::Tenths},      {{0, 3}, {0, 0}, {1, 8}, {0, 0}, Pattern::Hundredths},  Pattern::Hundredths},
    {{{5, 7}, {1, 8}, {1, 4}, {6, 11}, Pattern::Thousandths}, {{0, 3}, {0, 0}, {1, 4}, {1, 4}, Pattern::Thousandths}, Pattern::Thousandths},
    {{{6, 9}, {1, 8}, {1, 4}, {1, 4},  Pattern::Thousandths}, {{0, 4}, {0, 0}, {6, 8}, {6, 8}, Pattern::Thousandths}, Pattern::Thousandths},
}};
// clang-format on

struct Digits {
    int ones = 0, tenths = 0, hundredths = 0, thousandths = 0;
};

// Each digit times its place value: row 9's 11 thousandths carry into the
// hundredths, so {5, 1, 4, 11} is 5151.
constexpr int thousandthsOf(const Digits &digits)
{
    return digits.ones * 1000 + digits.tenths * 100 + digits.hundredths * 10 + digits.thousandths;
}

struct DrawnDigits {
    Digits first, second;
};

// The digits of all ten rows, drawn uniformly within their ranges, first
// operand before second, row by row.
std::array<DrawnDigits, rowCount> drawDigits(std::uint32_t seed);

// Both operands in integer thousandths: every operand has at most three
// decimals, so the arithmetic on them is exact.
struct Example {
    int first = 0;
    int second = 0;
};

using Examples = std::array<Example, rowCount>;

// The same seed always gives the same ten examples.
Examples drawExamples(std::uint32_t seed);

} // namespace quiz
