// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the quiz stands, and the only ways it moves on. The window owns one
// such value; what it shows and which of its controls answer follow from it.

namespace flow {

enum class Phase {
    Welcome,        // the welcome page covers an unchecked test page
    CheckedCovered, // the timer ran the check behind the welcome page
    Testing,        // uncovered by "Вперед!!!"
    Revealed,       // uncovered by the answer reveal, not checked yet
    Checked,        // uncovered and checked
};

enum class Step {
    Uncover, // "Вперед!!!"
    Reveal,  // the answer reveal of the menu
    Check,   // "Проверка" or the timer
};

constexpr bool covered(Phase phase)
{
    return phase == Phase::Welcome || phase == Phase::CheckedCovered;
}

constexpr bool checked(Phase phase)
{
    return phase == Phase::CheckedCovered || phase == Phase::Checked;
}

// The phase a step leads to; the same phase where the step does nothing, so
// that nothing uncovers twice and nothing checks twice.
constexpr Phase after(Phase phase, Step step)
{
    switch (step) {
    case Step::Uncover:
    case Step::Reveal:
        if (phase == Phase::CheckedCovered)
            return Phase::Checked;
        if (phase == Phase::Welcome)
            return step == Step::Uncover ? Phase::Testing : Phase::Revealed;
        return phase;
    case Step::Check:
        if (checked(phase))
            return phase;
        return covered(phase) ? Phase::CheckedCovered : Phase::Checked;
    }
    return phase;
}

} // namespace flow
