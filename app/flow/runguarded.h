// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/boxes.h"

#include <QString>
#include <QWidget>

#include <exception>

namespace flow {

// Qt's own frames are built without exceptions, so every handler runs through
// this wrapper, which turns an escaping exception into the error box.
template <class Handler> void runGuarded(QWidget *parent, Handler &&handler) noexcept
{
    try {
        try {
            handler();
        } catch (const std::exception &error) {
            showErrorBox(parent, QString::fromUtf8(error.what()));
        } catch (...) {
            showErrorBox(parent, QStringLiteral("Exception"));
        }
    } catch (...) { // NOLINT(bugprone-empty-catch)
        // Showing the box itself failed (out of memory): nothing more to do.
    }
}

} // namespace flow
