// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's own fonts skip the search among fallback faces; what the pupil
// types or pastes may hold any character, and is drawn in a font that has it.

#include <QFont>
#include <QString>

class QLineEdit;

namespace layout {

// A font like this one that draws the character: the font itself, or one
// allowed fallback faces, upright or of regular weight if need be, since
// some faces have a character only in some styles.
QFont fontDrawing(const QFont &font, char32_t character);

// Keeps the edit's font, or one like it that draws every character of the
// edit's text, whatever the pupil types or pastes.
void drawEveryCharacter(QLineEdit *edit);

// Controls and line breaks are never drawn, so they need no face.
bool drawable(char32_t character);

// Whether the font's own face lacks a character of the text that is drawn.
bool faceLacksAny(const QFont &font, const QString &text);

} // namespace layout
