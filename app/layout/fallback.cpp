// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/fallback.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace layout {

// Finds a font for text the current face may not cover. On each text change the edit's handler
// walks the characters and replaces its working font with fontDrawing's result wherever one is
// missing, so a substitution carries over to the characters after it.
QFont fontDrawing(const QFont &font, char32_t character)
{
    if (QFontMetrics(font).inFontUcs4(character))
        return font;
    QFont candidate = font;
    candidate.setStyleStrategy(QFont::PreferDefault);
    const auto relaxations = {+[](QFont &) {}, +[](QFont &f) { f.setItalic(false); },
                              +[](QFont &f) { f.setBold(false); }};
    // The changes add up: first only fallback is allowed, then italic goes, then bold as well.
    for (const auto relax : relaxations) {
        relax(candidate);
        if (QFontMetrics(candidate).inFontUcs4(character))
            return candidate;
    }
    // No try had the character, so the original slant and weight return.
    QFont merging = font;
    merging.setStyleStrategy(QFont::PreferDefault);
    return merging;
}

bool drawable(char32_t character)
{
    return character >= 0x20;
}

bool faceLacksAny(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    for (const char32_t c : text.toUcs4()) {
        if (drawable(c) && !metrics.inFontUcs4(c))
            return true;
    }
    return false;
}

void drawEveryCharacter(QLineEdit *edit)
{
    const QFont own = edit->font();
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, own](const QString &text) {
        // Starting from own brings the first font back once the odd character is deleted.
        QFont drawing = own;
        if (faceLacksAny(own, text)) {
            for (const char32_t c : text.toUcs4()) {
                if (drawable(c) && !QFontMetrics(drawing).inFontUcs4(c))
                    drawing = fontDrawing(drawing, c);
            }
        }
        if (drawing != edit->font())
            edit->setFont(drawing);
    });
}

} // namespace layout
