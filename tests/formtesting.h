// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the window tests: a fixed clock with the examples it draws and
// their answers, a fresh shown window for every test row, and a watcher that
// answers the modal boxes the window opens.
#pragma once

#include "flow/unit1.h"
#include "layout/label.h"
#include "pictures/picture.h"
#include "startup/run.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

namespace formtesting {

// The window's own kinds of control, as the suites name them.
using layout::Label;
using pictures::Picture;

inline std::uint32_t fixedSeed()
{
    return 1766265600u;
}

// Regional settings of a comma country, announced the way the system would.
inline void useLocale(QLocale::Language language, QWidget *window = nullptr)
{
    QLocale::setDefault(QLocale(language));
    if (window) {
        QEvent change(QEvent::LocaleChange);
        QApplication::sendEvent(window, &change);
    }
}

// A window drawn from the fixed clock under the locale, a comma one unless
// told, and shown; null if it never appeared.
inline std::unique_ptr<TForm1> shownForm(QLocale::Language language = QLocale::Russian)
{
    // What the program's start sets up around the window, once.
    static const bool prepared = (startup::prepareApplication(), true);
    Q_UNUSED(prepared);
    useLocale(language);
    auto form = std::make_unique<TForm1>(&fixedSeed);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

// The window as a pupil or a screen reader finds it: its controls by the
// names they are known by. Tests drive them with input and read what they
// show; the window's handlers are its own.
class Controls
{
public:
    Controls() = default;
    explicit Controls(const QWidget &form) : form(&form)
    {
        Button1 = get<QPushButton>("Button1");
        Button2 = get<QPushButton>("Button2");
        Button3 = get<QPushButton>("Button3");
        Edit1 = get<QLineEdit>("Edit1");
        GroupBox = get<QGroupBox>("GroupBox");
        GroupBox1 = get<QGroupBox>("GroupBox1");
        GroupBox2 = get<QGroupBox>("GroupBox2");
        GroupBox4 = get<QGroupBox>("GroupBox4");
        Label10 = get<Label>("Label10");
        Label13 = get<Label>("Label13");
        Label14 = get<Label>("Label14");
        Label15 = get<Label>("Label15");
        Image1 = get<Picture>("Image1");
        Image2 = get<Picture>("Image2");
        Image3 = get<Picture>("Image3");
        Timer1 = get<QTimer>("Timer1");
        N4 = get<QAction>("N4");
        static constexpr const char *answers[] = {"E20", "E21", "E22", "E23",    "E24",
                                                  "E25", "E26", "E27", "Edit28", "E29"};
        for (int k = 0; k < 10; ++k) {
            rows[std::size_t(k)] = {label(10 + k), label(20 + k), get<QLineEdit>(answers[k]),
                                    label(50 + k), label(30 + k)};
        }
    }

    template <class T = QWidget> T *get(const char *name) const
    {
        return form ? form->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    Label *label(int number) const
    {
        return get<Label>(QStringLiteral("L%1").arg(number).toLatin1().constData());
    }
    QLineEdit *field(const char *name) const { return get<QLineEdit>(name); }

    struct Row {
        Label *first = nullptr, *second = nullptr;
        QLineEdit *answer = nullptr;
        Label *mark = nullptr, *correct = nullptr;
    };
    std::array<Row, 10> rows{};
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QGroupBox *GroupBox = nullptr, *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox4 = nullptr;
    Label *Label10 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr;
    Picture *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr;
    QTimer *Timer1 = nullptr;
    QAction *N4 = nullptr;

private:
    const QWidget *form = nullptr;
};

// The fixture of the suites that test one shown window at a time: a fresh
// window for every test row, dropped after it, so that no row sees what
// another left behind. QTest runs these init() and cleanup() for the suite
// derived from it.
class FormTest : public QObject
{
    Q_OBJECT

protected:
    // What a suite does to every fresh window before each of its rows; a
    // failure here skips the row, as one in init() does.
    virtual void initForm() {}

    std::unique_ptr<TForm1> form;
    Controls ui;

private Q_SLOTS:
    void init()
    {
        form = shownForm();
        QVERIFY(form);
        ui = Controls(*form);
        initForm();
    }

    void cleanup()
    {
        ui = Controls();
        form.reset();
    }
};

// What the fixed clock draws, and each answer worked out by hand from it, as
// they are written under a comma.
struct FixedRow {
    const char *first, *second, *answer;
};
constexpr FixedRow fixedRows[10] = {
    {"9,6", "1,4", "8,2"},       {"6,07", "3", "3,07"},   {"8,75", "3,4", "5,35"},
    {"1", "0,55", "0,45"},       {"7,7", "2,05", "5,65"}, {"9,3", "3,6", "5,7"},
    {"7,26", "3,7", "3,56"},     {"7,3", "1,02", "6,28"}, {"7,327", "0,042", "7,285"},
    {"6,311", "3,086", "3,225"},
};

// Row k's correct answer for the fixed clock, written with the separator.
inline QString fixedAnswer(int k, QChar separator = u',')
{
    return QString::fromLatin1(fixedRows[k].answer).replace(u',', separator);
}

// QTest's key clicks take only ASCII; the pupil types Cyrillic and more.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QString buttonText;
    QRect geometry;
    bool closed = false;
};

// Answers the application-modal message boxes the window opens: records what
// each shows and dismisses it with the given key once `readyToClose` holds,
// so that the box's own event loop runs in the meantime.
class BoxWatcher
{
public:
    explicit BoxWatcher(Qt::Key key = Qt::Key_Escape, std::function<bool()> readyToClose = {})
        : key(key), readyToClose(std::move(readyToClose))
    {
        poll = std::make_unique<QTimer>();
        poll->setInterval(5);
        QObject::connect(poll.get(), &QTimer::timeout, poll.get(), [this] { inspect(); });
        poll->start();
    }

    std::vector<SeenBox> seen;

private:
    void inspect()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box != current) {
            current = box;
            record = SeenBox();
            record.title = box->windowTitle();
            record.text = box->text();
            record.icon = box->icon();
            record.buttons = int(box->buttons().size());
            if (!box->buttons().isEmpty())
                record.buttonText = box->buttons().front()->text();
            record.geometry = box->frameGeometry();
        }
        if (readyToClose && !readyToClose())
            return;
        QTest::keyClick(box, key);
        record.closed = !box->isVisible();
        seen.push_back(record);
        current = nullptr;
    }

    Qt::Key key;
    std::function<bool()> readyToClose;
    std::unique_ptr<QTimer> poll;
    QMessageBox *current = nullptr;
    SeenBox record;
};

} // namespace formtesting
