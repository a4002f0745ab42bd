// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>

namespace layout {

// One of the two pages: a panel whose frame and caption lie under its backdrop
// picture and are never seen, not even where the picture leaves a gap.
class Page : public QGroupBox
{
    Q_OBJECT

public:
    explicit Page(QWidget *parent) : QGroupBox(parent) {}

protected:
    void paintEvent(QPaintEvent *) override {}
};

// A panel of the test page: an etched frame, its caption on the frame's top
// line, and nothing but its own colour inside, as such panels have always
// looked; the style's own group box is faint and tinted.
class Panel : public QGroupBox
{
    Q_OBJECT

public:
    explicit Panel(QWidget *parent) : QGroupBox(parent) {}

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace layout
