// SPDX-License-Identifier: GPL-3.0-or-later
// What Windows needs settled around the program: only the announcement of
// changed regional settings. Windows always has a desktop, moves a window
// between monitors of their own scales itself and creates nothing at start
// that would outlive the run.
//
// Windows announces a change of the regional settings to every top-level
// window as WM_SETTINGCHANGE for "intl", and Qt turns none of it into a
// LocaleChange; Qt's Windows build does not even pass an application-wide
// LocaleChange on to the windows, as it does elsewhere. Both are done here,
// so the window re-reads its decimal separator as it does on Linux. The
// announcement is the MSG "windows_generic_MSG" of WM_SETTINGCHANGE whose
// lParam names the section "intl".
#include "startup/desktop.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <windows.h>

#include <cwchar>

namespace {

// The one announcement that reaches the window from outside.
class SettingsAnnouncement : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const auto *msg = static_cast<const MSG *>(message);
        // lParam names the section that changed, or is null.
        if (msg->message == WM_SETTINGCHANGE && msg->lParam != 0 &&
            std::wcscmp(reinterpret_cast<const wchar_t *>(msg->lParam), L"intl") == 0) {
            // Every top-level window gets the broadcast; posted, so that a
            // burst of them is handled once the window procedure has returned.
            QCoreApplication::postEvent(qApp, new QEvent(QEvent::LocaleChange));
        }
        return false;
    }
};

// Hands an application-wide LocaleChange on to the top-level widgets.
class LocaleChangeRelay : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::LocaleChange) {
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget *window : windows) {
                QEvent change(QEvent::LocaleChange);
                QCoreApplication::sendEvent(window, &change);
            }
        }
        return false;
    }
};

} // namespace

namespace startup {

void prepareDesktop() {}

void desktopStarted()
{
    static SettingsAnnouncement announcement;
    QCoreApplication::instance()->installNativeEventFilter(&announcement);
    QCoreApplication::instance()->installEventFilter(
        new LocaleChangeRelay(QCoreApplication::instance()));
}

void fitScreen(QWidget *, char *const *) {}

} // namespace startup

#include "desktop.moc"
