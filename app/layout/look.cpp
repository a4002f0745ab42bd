// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/look.h"

#include <QApplication>
#include <QChildEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace layout {
namespace {

// The style the layout is drawn in: Qt's own, present on every machine,
// which gives every edit field its sunken border and every button its
// raised face. It lives as long as the application, longer than any window.
QStyle *layoutStyle()
{
    static QStyle *const style = [] {
        QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        fusion->setParent(qApp);
        return fusion;
    }();
    return style;
}

// A widget's style, unlike its palette, is not passed on to its children:
// each control placed in a container that keeps the layout's look is given
// the style as it arrives, before its own constructor asks for its style,
// and passes it on to its own children in turn.
class StyleKeeper : public QObject
{
    Q_OBJECT

public:
    explicit StyleKeeper(QObject *parent) : QObject(parent) {}

    void keep(QWidget *widget)
    {
        widget->setStyle(layoutStyle());
        widget->installEventFilter(this);
        for (QObject *child : widget->children()) {
            if (child->isWidgetType())
                keep(static_cast<QWidget *>(child));
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                keep(static_cast<QWidget *>(child));
        }
        return QObject::eventFilter(watched, event);
    }
};

StyleKeeper *styleKeeper()
{
    static StyleKeeper *const keeper = new StyleKeeper(qApp);
    return keeper;
}

} // namespace

QPalette palette()
{
    // Qt's standard light scheme, which Qt itself turns dark under a dark
    // desktop: written out here so that it stays light. A light grey face
    // with shades of it for the raised and sunken edges, white fields.
    const QColor face(239, 239, 239);
    const QColor light = face.lighter(150), dark = face.darker(150), mid = face.darker(130);
    QPalette palette(Qt::black, face, light, dark, mid, Qt::black, Qt::white, Qt::white, face);
    palette.setColor(QPalette::Midlight, mid.lighter(110));
    palette.setColor(QPalette::Shadow, dark.darker(135));
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, Qt::blue);
    palette.setColor(QPalette::LinkVisited, QColor(255, 0, 255));
    palette.setColor(QPalette::AlternateBase, QColor(247, 247, 247));
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QColor placeholder(Qt::black);
    placeholder.setAlpha(128);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    // Disabled controls: greyed text and a face without depth.
    const QColor greyed(190, 190, 190);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, greyed);
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    palette.setColor(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
    palette.setColor(QPalette::Disabled, QPalette::Shadow, dark.darker(135).lighter(150));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Newer Qt draws some controls in an accent colour: in each group the
    // highlight, unless a desktop chooses another.
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        const auto g = QPalette::ColorGroup(group);
        palette.setColor(g, QPalette::Accent, palette.color(g, QPalette::Highlight));
    }
#endif
    return palette;
}

void keepLook(QWidget *container)
{
    container->setPalette(palette());
    styleKeeper()->keep(container);
}

} // namespace layout

#include "look.moc"
