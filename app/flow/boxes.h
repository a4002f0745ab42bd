// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The three kinds of modal box the program shows.

#include <QString>
#include <QWidget>

namespace flow {

void showInformationBox(QWidget *parent, const QString &text);
void showWarningBox(QWidget *parent, const QString &text);
void showErrorBox(QWidget *parent, const QString &message);

// The error box appends a full stop after any last character above it.
QString errorBoxText(const QString &message);

} // namespace flow
