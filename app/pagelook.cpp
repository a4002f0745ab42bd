// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagelook.h"

#include <QApplication>
#include <QChildEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace pagelook {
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

QPalette layoutPalette()
{
    const QPalette standard = layoutStyle()->standardPalette();
    QPalette palette;
    // Each role set on its own marks it as the widget's, so none is taken
    // from the desktop's palette when the widget's palette is resolved.
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            if (r != QPalette::NoRole)
                palette.setBrush(g, r, standard.brush(g, r));
        }
    }
    return palette;
}

void keepLayoutLook(QWidget *container)
{
    container->setPalette(layoutPalette());
    styleKeeper()->keep(container);
}

} // namespace pagelook

#include "pagelook.moc"
