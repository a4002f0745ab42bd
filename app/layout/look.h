// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pages are a drawing of their own: white, with texts whose colours the
// layout fixes. A desktop's colour scheme or widget style would take only
// half of a control's look there, its background or its frame, against a
// text colour it never chose: black on a dark button, a frameless field on
// the white page. So every control on the pages keeps the layout's look
// whole, text, background and frame, on every desktop; the menus and the
// boxes, which the layout does not colour, follow the desktop.

#include <QPalette>

class QWidget;

namespace layout {

// The light standard palette the layout's colours were chosen against,
// every role of every group set, so that no desktop palette shows through.
QPalette palette();

// Draws the container and everything later placed in it in the layout's
// palette and style, whatever the desktop hands the program, now or later.
void keepLook(QWidget *container);

} // namespace layout
