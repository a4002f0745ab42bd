// SPDX-License-Identifier: GPL-3.0-or-later
// Windows alone: the system's announcement of changed regional settings
// reaches the window, which re-reads its decimal separator; announcements of
// other settings do not.
#include "flow/unit1.h"
#include "formtesting.h"

#include <QAbstractEventDispatcher>
#include <QTest>

#include <windows.h>

#include <string>

using namespace formtesting;

namespace {

// Counts the LocaleChange events a widget receives.
class LocaleChanges : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LocaleChange)
            ++count;
        return false;
    }
};

} // namespace

class TestWindows : public FormTest
{
    Q_OBJECT

private Q_SLOTS:
    void settingsAnnounced_data();
    void settingsAnnounced();

private:
    void initForm() override;
};

void TestWindows::initForm()
{
    QCOMPARE(form->decimalSeparator(), QChar(u','));
}

void TestWindows::settingsAnnounced_data()
{
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<int>("rereads");
    QTest::newRow("regional settings") << QStringList{QStringLiteral("intl")} << 1;
    QTest::newRow("another section, then regional settings")
        << QStringList{QStringLiteral("Policy"), QStringLiteral("intl")} << 1;
    QTest::newRow("regional settings twice")
        << QStringList{QStringLiteral("intl"), QStringLiteral("intl")} << 2;
}

void TestWindows::settingsAnnounced()
{
    QFETCH(QStringList, sections);
    QFETCH(int, rereads);
    LocaleChanges changes;
    form->installEventFilter(&changes);
    useLocale(QLocale::English);
    // Windows sends the announcement to every top-level window, whose
    // procedure in Qt's Windows platform hands it to the native event
    // filters as here (the offscreen platform has no such window).
    for (const QString &section : sections) {
        const std::wstring name = section.toStdWString();
        MSG message = {};
        message.message = WM_SETTINGCHANGE;
        message.lParam = reinterpret_cast<LPARAM>(name.c_str());
        qintptr result = 0;
        QVERIFY(!QAbstractEventDispatcher::instance()->filterNativeEvent(
            QByteArrayLiteral("windows_generic_MSG"), &message, &result));
    }
    // The window is told in the order of the announcements: once the last
    // one has reached it, any earlier one has too.
    QTRY_VERIFY(changes.count >= rereads);
    QCOMPARE(changes.count, rereads);
    QCOMPARE(form->decimalSeparator(), QChar(u'.'));
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
