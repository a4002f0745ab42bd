// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace editfield {

// The most characters an edit field holds; editfield.cpp says why.
constexpr int maximumLength = 4096;

// Bounds whatever reaches the field: typing, a paste from the clipboard or the
// selection, a drop, or a text set or inserted by an assistive tool.
void limitLength(QLineEdit *edit);

} // namespace editfield
