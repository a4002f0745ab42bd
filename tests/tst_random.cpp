// SPDX-License-Identifier: GPL-3.0-or-later
// Thousands of random events thrown at the real window: keys, clicks, pastes,
// assistive actions, the timer running out early, and the boxes the window
// opens, answered or left open while the window behind them is worked on.
// After every event the window must still tell the truth: one box at a time,
// one check, marks and grade that follow from what was typed when it ran, and
// the answers of the fixed clock's examples. A failure names its seed and its
// event; MATEMATIKA_RANDOM_SEED and MATEMATIKA_RANDOM_EVENTS replay it.
#include "formtesting.h"

#include <QAccessible>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <map>

using namespace formtesting;

namespace {

constexpr int defaultEvents = 700;
// Between them these reach every row of the grade table.
constexpr quint32 defaultSeeds[] = {1, 2, 5, 9, 10};
constexpr int historyShown = 40;
// How long a pressed button or a timer asked to run out may take: only a
// fault takes longer.
constexpr int patienceMs = 10000;

const QString rightMark = QStringLiteral(" Отлично)!!!");
const QString wrongMark = QStringLiteral("не верно");

struct Grade {
    QString text, comment;
};

// Written out here rather than taken from the quiz library: the window is
// held against the table, not against itself.
Grade gradeFor(int right)
{
    switch (right) {
    case 10:
        return {QStringLiteral("5=)"), QStringLiteral(" МОЛОДЕЦ!!!")};
    case 9:
        return {QStringLiteral("4"), QStringLiteral(" Не плохо=)!")};
    case 8:
        return {QStringLiteral("3"), QStringLiteral(" у меня так же...")};
    default:
        return {QStringLiteral("2..."), QStringLiteral("эх!.. вот я в ваши годы...")};
    }
}

struct KeyPress {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *name;
};

constexpr KeyPress keyPresses[] = {
    {Qt::Key_Tab, Qt::NoModifier, "Tab"},
    {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
    {Qt::Key_Return, Qt::NoModifier, "Enter"},
    {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"},
    {Qt::Key_Escape, Qt::NoModifier, "Escape"},
    {Qt::Key_Space, Qt::NoModifier, "Space"},
    {Qt::Key_Comma, Qt::NoModifier, "comma"},
    {Qt::Key_Period, Qt::NoModifier, "point"},
    {Qt::Key_F10, Qt::NoModifier, "F10"},
    {Qt::Key_Alt, Qt::NoModifier, "Alt"},
    {Qt::Key_Left, Qt::NoModifier, "Left"},
    {Qt::Key_Right, Qt::NoModifier, "Right"},
    {Qt::Key_Up, Qt::NoModifier, "Up"},
    {Qt::Key_Down, Qt::NoModifier, "Down"},
    {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
    {Qt::Key_Delete, Qt::NoModifier, "Delete"},
    {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
    {Qt::Key_0, Qt::NoModifier, "a digit"},
};

QString shortened(const QString &text)
{
    QString shown = text.left(24);
    if (text.size() > shown.size())
        shown += QStringLiteral("…(%1)").arg(text.size());
    return shown.replace(u'\n', QStringLiteral("\\n"));
}

QString described(const QObject *object)
{
    if (!object)
        return QStringLiteral("nothing");
    const QString name = object->objectName();
    return QString::fromLatin1(object->metaObject()->className()) +
           (name.isEmpty() ? QString() : u' ' + name);
}

QString described(QAccessibleInterface *node)
{
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(int(node->role()))
        .arg(shortened(node->text(QAccessible::Name)), described(node->object()));
}

void collect(QAccessibleInterface *node, QList<QAccessibleInterface *> &into)
{
    if (!node || into.contains(node))
        return;
    into << node;
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), into);
}

// One run of a seed: windows one after another, each until «Завершить»
// closes it, until the events are spent.
class RandomRun : public QObject
{
    Q_OBJECT

public:
    RandomRun(quint32 seed, int events) : random(seed), events(events)
    {
        driver.setInterval(0);
        connect(&driver, &QTimer::timeout, this, &RandomRun::tick);
    }

    // Empty when the window stayed right through every event.
    QString run()
    {
        newWindow();
        driver.start();
        finished.exec();
        driver.stop();
        if (form)
            retire();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return failure;
    }

    QString summary() const
    {
        QStringList grades;
        for (const auto &[grade, count] : gradesSeen)
            grades << QStringLiteral("%1 ×%2").arg(grade).arg(count);
        return QStringLiteral("%1 events, %2 windows, %3 closed by «Завершить», %4 boxes, "
                              "checked with %5")
            .arg(done)
            .arg(windows)
            .arg(closedWindows)
            .arg(boxesSeen)
            .arg(grades.isEmpty() ? QStringLiteral("no check") : grades.join(u", "));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The check hides its button before it reads the answers, and
        // nothing types while it runs: what the fields hold now is what it
        // reads.
        if (watched == ui.Button1 && event->type() == QEvent::HideToParent) {
            ++checks;
            nameAtCheck = ui.Edit1->text();
            for (std::size_t k = 0; k < ui.rows.size(); ++k)
                typedAtCheck[k] = ui.rows[k].answer->text();
        }
        return false;
    }

private:
    void tick();
    void windDown();
    void abort();
    void newWindow();
    void retire();
    bool settling();
    void fail(const QString &what);
    QString invariants();
    QString resultInvariants(const QStringList &correct);

    // Events are posted, so that one which opens a box waits in the box's
    // own event loop while the driver goes on: a timer never fires again
    // while its own slot runs.
    void post(std::function<void()> event);
    void note(const QString &what) { history << QStringLiteral("#%1 %2").arg(done).arg(what); }
    int below(int bound) { return int(random.bounded(quint32(bound))); }
    bool oneIn(int n) { return below(n) == 0; }

    void pressKey();
    void type();
    void click();
    void paste();
    void assist();
    void runOutTimer();
    void answerBox();
    void pupilStep();
    void clickAt(QWidget *target);

    QString textFor(const QWidget *target);
    QWindow *keyWindow();
    int rowOf(const QObject *object) const;
    QWidget *openBox() const;

    QRandomGenerator random;
    const int events;
    int done = 0;
    QTimer driver;
    QEventLoop finished;
    QString failure;
    QStringList history;

    std::unique_ptr<TForm1> form;
    Controls ui;
    // What the pupil means to write in each row: right, or wrong in a way
    // pupils are.
    std::array<QString, 10> meant;
    bool queued = false;
    // The event loop levels of the events begun and not returned: one may
    // wait in the loop of the box it opened.
    std::vector<int> running;
    bool timerAsked = false;
    QDeadlineTimer patience{QDeadlineTimer::Forever}, windingDown{QDeadlineTimer::Forever};

    int checks = 0;
    QString nameAtCheck;
    std::array<QString, 10> typedAtCheck;
    QStringList frozen;

    int windows = 0, closedWindows = 0, boxesSeen = 0;
    const QWidget *lastBox = nullptr;
    std::map<QString, int> gradesSeen;
};

void RandomRun::tick()
{
    if (!failure.isEmpty()) {
        abort();
        return;
    }
    // QTest's window events run the event loop before they return: the
    // driver waits unless an event waits in a box's loop of its own.
    if (queued || (!running.empty() && QThread::currentThread()->loopLevel() <= running.back()) ||
        settling())
        return;
    if (const QString wrong = invariants(); !wrong.isEmpty()) {
        fail(wrong);
        return;
    }
    if (form && !form->isVisible() && running.empty() && !openBox()) {
        ++closedWindows;
        retire();
    }
    if (done >= events) {
        windDown();
        return;
    }
    if (!form) {
        newWindow();
        return;
    }
    // Per thousand; the timer runs out seldom, so that a pupil often gets to
    // the end of the road before it does.
    const int kind = below(1000);
    if (openBox() && kind < 150)
        post([this] { answerBox(); });
    else if (kind < 400)
        post([this] { pressKey(); });
    else if (kind < 500)
        post([this] { type(); });
    else if (kind < 680)
        post([this] { click(); });
    else if (kind < 740)
        post([this] { paste(); });
    else if (kind < 840)
        post([this] { assist(); });
    else if (kind < 998)
        post([this] { pupilStep(); });
    else
        post([this] { runOutTimer(); });
}

// After the last event: every box answered, every popup closed, and the
// window checked once more where it stands.
void RandomRun::windDown()
{
    if (windingDown.isForever())
        windingDown.setRemainingTime(patienceMs);
    if (windingDown.hasExpired()) {
        fail(QStringLiteral("a box or a menu does not close"));
        return;
    }
    if (QWidget *popup = QApplication::activePopupWidget()) {
        post([this, popup = QPointer<QWidget>(popup)] {
            note(QStringLiteral("close the menu"));
            if (popup)
                popup->close();
        });
        --done;
    } else if (openBox()) {
        post([this] { answerBox(); });
        --done;
    } else if (running.empty()) {
        driver.stop();
        finished.quit();
    }
}

void RandomRun::abort()
{
    // Every box's loop must end before the run's own can.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QDialog *>(widget); box && box->isVisible())
            box->reject();
    }
    if (running.empty()) {
        driver.stop();
        finished.quit();
    }
}

bool RandomRun::settling()
{
    // A button pressed by an assistive tool clicks a moment later, and a
    // timer asked to run out does so from the event loop: the next event
    // waits for both, so that a seed replays the same events.
    bool waiting = timerAsked && form && ui.Timer1->isActive();
    for (QWidget *top : {static_cast<QWidget *>(form.get()), openBox()}) {
        if (!top)
            continue;
        for (const QAbstractButton *button : top->findChildren<QAbstractButton *>())
            waiting = waiting || button->isDown();
    }
    // The window system hands the window the keyboard again once a box or a
    // menu is gone; the offscreen platform does only when asked.
    if (form && form->isVisible() && !openBox() && !QApplication::activePopupWidget() &&
        !form->isActiveWindow()) {
        if (!waiting)
            form->activateWindow();
        waiting = true;
    }
    if (!waiting) {
        timerAsked = false;
        patience = QDeadlineTimer(QDeadlineTimer::Forever);
        return false;
    }
    if (patience.isForever())
        patience.setRemainingTime(patienceMs);
    if (patience.hasExpired())
        fail(QStringLiteral("a pressed button never clicked, or the timer never ran out"));
    return true;
}

void RandomRun::post(std::function<void()> event)
{
    queued = true;
    ++done;
    QMetaObject::invokeMethod(
        this,
        [this, event = std::move(event)] {
            queued = false;
            running.push_back(QThread::currentThread()->loopLevel());
            event();
            running.pop_back();
        },
        Qt::QueuedConnection);
}

void RandomRun::fail(const QString &what)
{
    if (!failure.isEmpty())
        return;
    failure = QStringLiteral("after event #%1: %2").arg(done - 1).arg(what);
    // QTest cuts a long message short: the events go to the log line by line.
    qInfo("The last events:");
    for (const QString &event : history.mid(qMax(0, history.size() - historyShown)))
        qInfo("  %s", qPrintable(event));
}

void RandomRun::newWindow()
{
    form = shownForm();
    if (!form) {
        fail(QStringLiteral("a new window never showed"));
        return;
    }
    ++windows;
    ui = Controls(*form);
    ui.Button1->installEventFilter(this);
    form->activateWindow();
    checks = 0;
    frozen.clear();
    // As many wrong answers as each grade takes, or more.
    const int wrong = std::array{0, 1, 2, 3, 10}[std::size_t(below(5))];
    QStringList shown;
    for (int k = 0; k < 10; ++k)
        meant[std::size_t(k)] = fixedAnswer(k);
    for (int n = 0; n < wrong;) {
        QString &text = meant[std::size_t(below(10))];
        if (text != fixedAnswer(int(&text - meant.data())))
            continue;
        text = std::array{QString(text).replace(u',', u'.'), text + u' ', text.chopped(1),
                          text.left(1)}[std::size_t(below(4))];
        ++n;
    }
    for (const QString &text : meant)
        shown << shortened(text);
    note(QStringLiteral("a new window, the pupil means %1").arg(shown.join(u'|')));
}

void RandomRun::retire()
{
    // Deleted from the event loop: the handler that closed it may still be
    // returning.
    ui = Controls();
    form.release()->deleteLater();
}

QWidget *RandomRun::openBox() const
{
    QWidget *box = QApplication::activeModalWidget();
    return box && box->isVisible() ? box : nullptr;
}

QString RandomRun::invariants()
{
    int boxes = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal())
            ++boxes;
    }
    if (boxes > 1)
        return QStringLiteral("%1 modal boxes are open at once").arg(boxes);
    if (openBox() && openBox() != lastBox)
        ++boxesSeen;
    lastBox = openBox();
    if (!form)
        return {};

    const QChar separator = form->decimalSeparator();
    QStringList correct;
    int shown = 0;
    for (int k = 0; k < 10; ++k) {
        const Controls::Row &row = ui.rows[std::size_t(k)];
        const QString first = QString::fromLatin1(fixedRows[k].first).replace(u',', separator);
        const QString second = QString::fromLatin1(fixedRows[k].second).replace(u',', separator);
        if (row.first->text() != first || row.second->text() != second) {
            return QStringLiteral("row %1 shows %2 − %3, not %4 − %5")
                .arg(k + 1)
                .arg(row.first->text(), row.second->text(), first, second);
        }
        correct << row.correct->text();
        if (correct.back().isEmpty())
            continue;
        ++shown;
        if (correct.back() != fixedAnswer(k, separator)) {
            return QStringLiteral("row %1 shows the correct answer \"%2\", not \"%3\"")
                .arg(k + 1)
                .arg(correct.back(), fixedAnswer(k, separator));
        }
    }
    if (shown != 0 && shown != 10)
        return QStringLiteral("%1 of the ten correct answers are shown").arg(shown);
    if (ui.Label10->text().isEmpty()) {
        if (checks > 0)
            return QStringLiteral("«Проверка» went, but no grade shows");
        for (const Controls::Row &row : ui.rows) {
            if (!row.mark->text().isEmpty())
                return QStringLiteral("a mark \"%1\" shows before the check").arg(row.mark->text());
        }
        if (!ui.Label15->text().isEmpty() || !ui.Label13->text().isEmpty())
            return QStringLiteral("a comment or a name shows before the check");
        if (!ui.Timer1->isActive())
            return QStringLiteral("the timer stopped before the check");
        return {};
    }
    if (shown != 10)
        return QStringLiteral("a grade shows without the correct answers");
    return resultInvariants(correct);
}

QString RandomRun::resultInvariants(const QStringList &correct)
{
    if (checks != 1)
        return QStringLiteral("a grade shows, and «Проверка» was hidden %1 times").arg(checks);
    if (!ui.Button1->isHidden() || ui.Timer1->isActive())
        return QStringLiteral("«Проверка» or the timer is still there after the check");
    QStringList now{ui.Label10->text(), ui.Label15->text(), ui.Label13->text()};
    for (const Controls::Row &row : ui.rows)
        now << row.mark->text();
    now << correct;
    if (frozen.isEmpty()) {
        frozen = now;
        ++gradesSeen[now.front()];
    } else if (now != frozen) {
        return QStringLiteral("the result changed after the check:\n    %1\n  became\n    %2")
            .arg(frozen.join(u'|'), now.join(u'|'));
    }
    if (ui.Label13->text() != nameAtCheck) {
        return QStringLiteral("the name shows \"%1\", not \"%2\" as typed")
            .arg(ui.Label13->text(), nameAtCheck);
    }
    int right = 0;
    for (int k = 0; k < 10; ++k) {
        const QString &typed = typedAtCheck[std::size_t(k)];
        const bool equal = typed == correct[k];
        const QString mark = ui.rows[std::size_t(k)].mark->text();
        if (mark != (equal ? rightMark : wrongMark)) {
            return QStringLiteral("row %1 is marked \"%2\" for \"%3\" against \"%4\"")
                .arg(k + 1)
                .arg(mark, shortened(typed), correct[k]);
        }
        right += mark == rightMark;
    }
    const Grade grade = gradeFor(right);
    if (ui.Label10->text() != grade.text || ui.Label15->text() != grade.comment) {
        return QStringLiteral("%1 right answers got \"%2\" \"%3\"")
            .arg(right)
            .arg(ui.Label10->text(), ui.Label15->text());
    }
    return {};
}

int RandomRun::rowOf(const QObject *object) const
{
    for (int k = 0; k < 10; ++k) {
        if (object && object == ui.rows[std::size_t(k)].answer)
            return k;
    }
    return -1;
}

QString RandomRun::textFor(const QWidget *target)
{
    const int row = rowOf(target);
    if (row >= 0 && oneIn(2))
        return meant[std::size_t(row)];
    const QString answer = fixedAnswer(below(10));
    switch (below(9)) {
    case 0:
        return QString::number(below(100000)).insert(below(3), u',');
    case 1:
        return QString(answer).replace(u',', u'.');
    case 2:
        return oneIn(2) ? answer + u' ' : u' ' + answer;
    case 3:
        return answer.chopped(1);
    case 4:
        return std::array{QStringLiteral("Вася"), QStringLiteral("Петров Иван"),
                          QStringLiteral("ёжик Ё"), QStringLiteral("Ῥόδος")}[std::size_t(below(4))];
    case 5:
        return answer + u'\n' + fixedAnswer(below(10));
    case 6:
        return QString();
    case 7: {
        const QString alphabet = QStringLiteral("0123456789,.-ЯяЁё \t");
        return QString(1 + below(30), alphabet.at(below(int(alphabet.size()))));
    }
    default:
        return answer;
    }
}

QWindow *RandomRun::keyWindow()
{
    // The keyboard goes to the box, or, where the window system lets it, to
    // the window behind it, which Qt holds back.
    QWidget *box = openBox();
    return (box && oneIn(2) ? box : static_cast<QWidget *>(form.get()))->windowHandle();
}

void RandomRun::pressKey()
{
    KeyPress press = keyPresses[below(int(std::size(keyPresses)))];
    if (press.key == Qt::Key_0)
        press.key = Qt::Key(Qt::Key_0 + below(10));
    QWindow *window = keyWindow();
    note(QStringLiteral("key %1 (%2) to %3, focus on %4")
             .arg(QLatin1String(press.name))
             .arg(press.key, 0, 16)
             .arg(window->title(), described(QApplication::focusWidget())));
    QTest::keyClick(window, press.key, press.modifiers);
}

void RandomRun::type()
{
    // Typed text goes straight to a widget: to the focused one, or to the
    // one that has the focus in the window behind a box.
    QWidget *target = QApplication::focusWidget();
    if (openBox() && oneIn(2))
        target = form->focusWidget();
    const QString text = textFor(target);
    const bool over = oneIn(2);
    note(QStringLiteral("type \"%1\"%2 into %3")
             .arg(shortened(text), over ? QStringLiteral(" over everything") : QString(),
                  described(target)));
    if (!target)
        return;
    if (over)
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    typeText(target, text);
}

void RandomRun::click()
{
    QWidget *top = form.get();
    QWidget *target = nullptr;
    QRect area;
    const int choice = below(6);
    if (QWidget *popup = QApplication::activePopupWidget(); popup && choice < 3) {
        top = popup;
        if (auto *menu = qobject_cast<QMenu *>(popup); menu && !menu->actions().isEmpty()) {
            QAction *item = menu->actions().at(below(int(menu->actions().size())));
            note(QStringLiteral("click item %1 of the open menu").arg(item->text()));
            area = menu->actionGeometry(item);
        }
    } else if (QWidget *box = openBox(); box && choice < 3) {
        top = box;
        const auto parts = box->findChildren<QWidget *>();
        target = parts.isEmpty() ? box : parts.at(below(int(parts.size())));
    } else if (choice == 0) {
        QMenuBar *bar = form->menuBar();
        QAction *title = bar->actions().at(below(int(bar->actions().size())));
        note(QStringLiteral("click the menu title %1").arg(title->text()));
        area = bar->actionGeometry(title).translated(bar->mapTo(form.get(), QPoint()));
    } else if (choice == 1) {
        // «Проверка» and «Завершить» are left to the pupil's road and to
        // chance, so that a window often lives to its check.
        QWidget *const controls[] = {ui.Button2, ui.Edit1, ui.rows[std::size_t(below(10))].answer};
        target = controls[below(3)];
    } else if (choice == 2) {
        const auto parts = form->findChildren<QWidget *>();
        target = parts.at(below(int(parts.size())));
    }
    if (target) {
        if (!target->isVisible())
            target = top;
        area = QRect(target->mapTo(top, QPoint()), target->size());
        note(QStringLiteral("click %1").arg(described(target)));
    } else if (area.isEmpty()) {
        area = top->rect();
        note(QStringLiteral("click somewhere in %1").arg(described(top)));
    }
    const QPoint at(area.left() + below(qMax(1, area.width())),
                    area.top() + below(qMax(1, area.height())));
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

void RandomRun::paste()
{
    QString text = textFor(QApplication::focusWidget());
    if (oneIn(3)) {
        // Longer than any field holds, with line breaks in it.
        const QString line = fixedAnswer(below(10)) + u'\n';
        text = line.repeated(1 + below(3000));
    }
    QGuiApplication::clipboard()->setText(text);
    QWindow *window = keyWindow();
    note(QStringLiteral("paste \"%1\" to %2, focus on %3")
             .arg(shortened(text), window->title(), described(QApplication::focusWidget())));
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
}

void RandomRun::assist()
{
    // An assistive tool reaches every node of the window, shown or not, and
    // behind a box too: that is what the window must hold back itself.
    QList<QAccessibleInterface *> nodes;
    collect(QAccessible::queryAccessibleInterface(form.get()), nodes);
    if (QWidget *box = openBox(); box && oneIn(2))
        collect(QAccessible::queryAccessibleInterface(box), nodes);
    QAccessibleInterface *node = nodes.at(below(int(nodes.size())));
    QAccessibleEditableTextInterface *editable = node->editableTextInterface();
    if (editable && node->textInterface() && oneIn(2)) {
        const int length = node->textInterface()->characterCount();
        const int start = below(length + 1);
        const int end = start + below(length - start + 1);
        const QString text = textFor(qobject_cast<QWidget *>(node->object()));
        switch (below(3)) {
        case 0:
            note(QStringLiteral("insert \"%1\" at %2 of %3")
                     .arg(shortened(text))
                     .arg(start)
                     .arg(described(node)));
            editable->insertText(start, text);
            break;
        case 1:
            note(QStringLiteral("replace all of %1 with \"%2\"")
                     .arg(described(node), shortened(text)));
            editable->replaceText(0, length, text);
            break;
        default:
            note(QStringLiteral("delete %1..%2 of %3").arg(start).arg(end).arg(described(node)));
            editable->deleteText(start, end);
        }
        return;
    }
    QStringList actions;
    if (QAccessibleActionInterface *acting = node->actionInterface()) {
        for (const QString &name : acting->actionNames()) {
            if (name == QAccessibleActionInterface::pressAction() ||
                name == QAccessibleActionInterface::showMenuAction() ||
                name == QAccessibleActionInterface::setFocusAction()) {
                actions << name;
            }
        }
    }
    if (actions.isEmpty()) {
        note(QStringLiteral("nothing to do on %1").arg(described(node)));
        return;
    }
    const QString action = actions.at(below(int(actions.size())));
    note(QStringLiteral("%1 on %2").arg(action, described(node)));
    node->actionInterface()->doAction(action);
}

void RandomRun::runOutTimer()
{
    // Only a running timer can run out.
    if (!ui.Timer1->isActive()) {
        note(QStringLiteral("the timer is stopped"));
        return;
    }
    note(QStringLiteral("the timer runs out"));
    timerAsked = true;
    ui.Timer1->start(1);
}

void RandomRun::answerBox()
{
    QWidget *box = openBox();
    if (!box) {
        note(QStringLiteral("no box to answer"));
        return;
    }
    const bool enter = oneIn(2);
    note(QStringLiteral("answer the box \"%1\" with %2")
             .arg(box->windowTitle(), enter ? QStringLiteral("Enter") : QStringLiteral("Escape")));
    QTest::keyClick(box->windowHandle(), enter ? Qt::Key_Return : Qt::Key_Escape);
}

void RandomRun::clickAt(QWidget *target)
{
    const QRect area(target->mapTo(target->window(), QPoint()), target->size());
    QTest::mouseClick(target->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      area.center());
}

// The road a pupil takes, a step at a time between the random events: a
// name, «Вперед!!!», each answer mended until it is what the pupil means,
// «Проверка», «Завершить». Clicked and typed as a pupil does, so a box holds it back.
void RandomRun::pupilStep()
{
    const bool welcome = !ui.GroupBox->isHidden();
    int row = 0;
    while (row < 10 && ui.rows[std::size_t(row)].answer->text() == meant[std::size_t(row)])
        ++row;
    if (welcome && ui.Edit1->text().isEmpty() && oneIn(2)) {
        row = -1;
    } else if (welcome || row == 10) {
        QWidget *button = welcome ? ui.Button2 : ui.Button1->isHidden() ? ui.Button3 : ui.Button1;
        note(QStringLiteral("the pupil clicks %1").arg(described(button)));
        clickAt(button);
        return;
    }
    QLineEdit *field = row < 0 ? ui.Edit1 : ui.rows[std::size_t(row)].answer;
    const QString text = row < 0 ? QStringLiteral("Вася Пупкин") : meant[std::size_t(row)];
    note(QStringLiteral("the pupil types \"%1\" into %2").arg(shortened(text), described(field)));
    clickAt(field);
    if (QApplication::focusWidget() != field)
        return;
    QTest::keyClick(field->window()->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    typeText(field, text);
}

} // namespace

class TestRandom : public QObject
{
    Q_OBJECT

public:
    explicit TestRandom(QString home) : home(std::move(home)) {}

private Q_SLOTS:
    void randomEvents_data();
    void randomEvents();

private:
    QString home;
};

void TestRandom::randomEvents_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("events");
    bool ok = false;
    const int events = qEnvironmentVariableIntValue("MATEMATIKA_RANDOM_EVENTS", &ok);
    const quint32 replay = qEnvironmentVariable("MATEMATIKA_RANDOM_SEED").toUInt(&ok);
    if (ok) {
        QTest::addRow("seed %u", replay) << replay << (events > 0 ? events : defaultEvents);
        return;
    }
    for (const quint32 seed : defaultSeeds)
        QTest::addRow("seed %u", seed) << seed << (events > 0 ? events : defaultEvents);
}

void TestRandom::randomEvents()
{
    QFETCH(quint32, seed);
    QFETCH(int, events);
    RandomRun run(seed, events);
    const QString failure = run.run();
    qInfo("%s", qPrintable(run.summary()));
    QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("seed %1 (replay with "
                                                          "MATEMATIKA_RANDOM_SEED=%1 "
                                                          "MATEMATIKA_RANDOM_EVENTS=%2), %3")
                                               .arg(seed)
                                               .arg(events)
                                               .arg(failure)));
    // The program writes nothing anywhere a desktop program could.
    const QStringList written =
        QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QVERIFY2(written.isEmpty(), qPrintable(written.join(u", ")));
}

int main(int argc, char **argv)
{
    // Home and every XDG folder a program may write to, fresh and empty:
    // whatever shows up in it was written by the program or a library it
    // loaded.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        qputenv(name, QFile::encodeName(home.path()));
    }
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    TestRandom test(home.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_random.moc"
