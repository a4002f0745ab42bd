// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit1.h"

#include "accessibility.h"
#include "editfield.h"
#include "grading.h"
#include "layoutfaces.h"
#include "pagelook.h"
#include "platform.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QLayout>
#include <QMenuBar>
#include <QShortcut>

#include <stdexcept>

namespace {

// ---- Fonts and colours ------------------------------------------------------

enum class Face { Tnr, Mss };
enum Style : unsigned { Regular = 0, B = 1, I = 2, U = 4, BI = B | I, BIU = B | I | U };
// Text on the pages is always drawn on white, so "window text" is black here
// whatever the desktop's colour scheme says.
enum class Ink { WindowText, Red, Grey, Black };

struct FontSpec {
    Face face;
    int pixels;
    unsigned style;
    Ink ink;
};

constexpr FontSpec Tnr(int pixels, unsigned style, Ink ink = Ink::WindowText)
{
    return {Face::Tnr, pixels, style, ink};
}
constexpr FontSpec Mss(int pixels, unsigned style, Ink ink = Ink::WindowText)
{
    return {Face::Mss, pixels, style, ink};
}

// The layout's face where the machine has it, else its registered substitute,
// looked up once: a face the machine lacks would otherwise send every style
// of every font through the search among the fallback faces.
QString installedFace(const QString &face)
{
    return QFontDatabase::hasFamily(face) ? face : QFont::substitute(face);
}

QFont fontOf(const FontSpec &spec)
{
    static const QString tnr = installedFace(layoutfaces::timesNewRoman());
    static const QString mss = installedFace(layoutfaces::msSansSerif());
    QFont font(spec.face == Face::Tnr ? tnr : mss);
    font.setPixelSize(spec.pixels);
    font.setBold(spec.style & B);
    font.setItalic(spec.style & I);
    font.setUnderline(spec.style & U);
    // The window's own texts are all in the face's Cyrillic and Latin range;
    // looking up fallback faces for them would only slow the start down.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// The pupil's text may need any script or emoji: fallback faces allowed.
QFont withFallbacks(QFont font)
{
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

QColor colourOf(Ink ink)
{
    switch (ink) {
    case Ink::Red:
        return QColor(255, 0, 0);
    case Ink::Grey:
        return QColor(128, 128, 128);
    case Ink::WindowText:
    case Ink::Black:
        break;
    }
    return QColor(0, 0, 0);
}

constexpr QColor white(255, 255, 255);
// The light edge of 3D elements, white in every usual scheme.
constexpr QColor highlight = white;

// The font and the colours of a control, set once each: every palette set
// on a widget is resolved against its parent's again.
void applyLook(QWidget *widget, const FontSpec &spec,
               std::initializer_list<QPalette::ColorRole> textRoles,
               const QColor *background = nullptr)
{
    widget->setFont(fontOf(spec));
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role : textRoles)
        palette.setColor(role, colourOf(spec.ink));
    if (background)
        palette.setColor(QPalette::Window, *background);
    widget->setPalette(palette);
    if (background)
        widget->setAutoFillBackground(true);
}

// ---- The layout, one table per container ------------------------------------

using LabelMember = Label *TForm1::*;

struct LabelSpec {
    LabelMember member = nullptr;
    const char *name = nullptr;
    int left = 0, top = 0;
    QStringView text;
    FontSpec font = {};
    bool highlightBackground = false;
};

struct ButtonSpec {
    QPushButton *TForm1::*member = nullptr;
    const char *name = nullptr;
    int left = 0, top = 0, width = 0, height = 0;
    QStringView text;
    FontSpec font = {};
};

struct PanelSpec {
    QGroupBox *TForm1::*member = nullptr;
    const char *name = nullptr;
    int left = 0, top = 0, width = 0, height = 0;
    QStringView caption;
    FontSpec font = {};
};

struct PictureSpec {
    Picture *TForm1::*member;
    const char *name;
    int left, top, width, height;
    const char *resource;
    bool onWhitePage;
};

constexpr auto Backdrop = ":/assets/backdrop.svg";
constexpr auto Card = ":/assets/card.svg";

// clang-format off
constexpr PanelSpec pages[] = {
    // member              name         left top width height caption            font
    {&TForm1::GroupBox4, "GroupBox4",  0,   0,  713,  505,  u"Математика 5-6", Tnr(19, BI, Ink::Red)},
    {&TForm1::GroupBox,  "GroupBox",   0,   0,  713,  505,  u"Приветствие",    Tnr(13, BI, Ink::Grey)},
};

constexpr PictureSpec welcomeBackdrop{&TForm1::Image2, "Image2", 0, 0, 721, 497, Backdrop, true};

constexpr LabelSpec welcomeLabels[] = {
    {&TForm1::Label2,  "Label2",  128, 104, u" Не большое вступление, перед тем как начать,",              Tnr(19, B)},
    {&TForm1::Label3,  "Label3",   48, 128, u"Вам надо будет пройти тест, на вычитание десятичных дробей.", Tnr(21, B)},
    {&TForm1::Label4,  "Label4",   64, 152, u"Вы будете должны вписать ответы в поле для ввода текста.",    Tnr(21, B)},
    {&TForm1::Label5,  "Label5",  280, 184, u"Важно!!!",                                                    Tnr(32, BIU, Ink::Red)},
    {&TForm1::Label6,  "Label6",   80, 224, u"Обязательно пишите в дробях не точку а запятую, например:",   Tnr(21, B)},
    {&TForm1::Label7,  "Label7",   88, 256, u"\"2,36 - 1,24 = 1,12\"  ",                                    Tnr(32, BI, Ink::Black)},
    {&TForm1::Label8,  "Label8",   80, 304, u" нужно писать \"1,12\" а не \"1.12\"!!",                      Tnr(32, BI)},
    {&TForm1::Label12, "Label12", 472, 408, u"Введите ваше имя",                                            Tnr(16, BI)},
    {&TForm1::Label17, "Label17", 264,  72, u"Приветствую!!!",                                              Tnr(24, BIU, Ink::Red)},
};

constexpr ButtonSpec forwardButton{&TForm1::Button2, "Button2", 272, 352, 153, 49, u"Вперед!!!", Tnr(21, BIU, Ink::Red)};

constexpr QRect nameField{472, 440, 161, 24};

constexpr PictureSpec testPictures[] = {
    {&TForm1::Image3, "Image3",   0,   0, 900, 700, Backdrop, true},
    {&TForm1::Image1, "Image1", 480, 136, 265, 329, Card,     false},
};

// Created after the example rows' labels, then come the marks.
constexpr LabelSpec instructionLabel{&TForm1::Label1, "Label1", 48, 40, u"Вычислите результат и впишите его в поле для ввода ответа.", Tnr(21, BI)};
constexpr LabelSpec testLabelsAfterMarks[] = {
    {&TForm1::Label9,  "Label9",   40,  72, u"Примеры",                                 Tnr(16, BI), true},
    {&TForm1::Label11, "Label11", 352,  72, u"Правильные ответы",                       Tnr(16, BI)},
    {&TForm1::Label13, "Label13", 548, 264, u"",                                        Tnr(19, Regular, Ink::Red)},
    {&TForm1::Label14, "Label14", 544, 232, u"Решал(a):",                               Tnr(19, BI)},
    {&TForm1::Label16, "Label16", 152,   8, u"Математические заданипя для 5-6 классов", Tnr(21, BIU)},
};

constexpr PanelSpec answersPanel{&TForm1::GroupBox1, "GroupBox1", 392,  96,  81, 329, u"",       Tnr(19, BI, Ink::Red)};
constexpr ButtonSpec finishButton{&TForm1::Button3,  "Button3",   360, 440, 113,  41, u"Завершить", Tnr(19, BIU)};
constexpr PanelSpec gradePanel{&TForm1::GroupBox2,   "GroupBox2", 536, 296, 185, 169, u"Оценка",   Tnr(19, BI)};
constexpr ButtonSpec checkButton{&TForm1::Button1,   "Button1",   192, 440, 113,  41, u"Проверка",  Tnr(19, BIU)};

constexpr LabelSpec gradeLabels[] = {
    {&TForm1::Label10, "Label10", 8,  24, u"", Tnr(96, B, Ink::Red), true},
    {&TForm1::Label15, "Label15", 4, 120, u"", Tnr(16, BI)},
};

// The example rows. Columns share their left edges from row to row; the tops
// follow from the row top: minus 16 higher, equals 8 higher, mark 8 lower.
struct RowLayout {
    LabelMember first;  const char *firstName;
    LabelMember second; const char *secondName;
    QLineEdit *TForm1::*answer; const char *answerName;
    LabelMember mark;   const char *markName;
    LabelMember correct; const char *correctName;
    int top;
    int correctLeft, correctTop; // inside the answers panel
};

constexpr RowLayout rowLayouts[] = {
    {&TForm1::L10, "L10", &TForm1::L20, "L20", &TForm1::E20,    "E20",    &TForm1::L50, "L50", &TForm1::L30, "L30", 104, 8,   8},
    {&TForm1::L11, "L11", &TForm1::L21, "L21", &TForm1::E21,    "E21",    &TForm1::L51, "L51", &TForm1::L31, "L31", 136, 8,  40},
    {&TForm1::L12, "L12", &TForm1::L22, "L22", &TForm1::E22,    "E22",    &TForm1::L52, "L52", &TForm1::L32, "L32", 168, 8,  72},
    {&TForm1::L13, "L13", &TForm1::L23, "L23", &TForm1::E23,    "E23",    &TForm1::L53, "L53", &TForm1::L33, "L33", 200, 8, 104},
    {&TForm1::L14, "L14", &TForm1::L24, "L24", &TForm1::E24,    "E24",    &TForm1::L54, "L54", &TForm1::L34, "L34", 232, 8, 136},
    {&TForm1::L15, "L15", &TForm1::L25, "L25", &TForm1::E25,    "E25",    &TForm1::L55, "L55", &TForm1::L35, "L35", 264, 8, 168},
    {&TForm1::L16, "L16", &TForm1::L26, "L26", &TForm1::E26,    "E26",    &TForm1::L56, "L56", &TForm1::L36, "L36", 296, 8, 200},
    {&TForm1::L17, "L17", &TForm1::L27, "L27", &TForm1::E27,    "E27",    &TForm1::L57, "L57", &TForm1::L37, "L37", 328, 9, 237},
    {&TForm1::L18, "L18", &TForm1::L28, "L28", &TForm1::Edit28, "Edit28", &TForm1::L58, "L58", &TForm1::L38, "L38", 360, 8, 269},
    {&TForm1::L19, "L19", &TForm1::L29, "L29", &TForm1::E29,    "E29",    &TForm1::L59, "L59", &TForm1::L39, "L39", 392, 8, 301},
};

struct RowColumns {
    int firstLeft = 19, minusLeft = 75, secondLeft = 123, equalsLeft = 171, answerLeft = 192, markLeft = 280;
    int minusRise = 16, equalsRise = 8, markDrop = 8;
    int answerWidth = 73, answerHeight = 30;
};
constexpr RowColumns columns;

constexpr FontSpec operandFont = Tnr(19, BI);
constexpr FontSpec minusFont = Mss(32, Regular);
constexpr FontSpec equalsFont = Mss(24, Regular);
constexpr FontSpec markFont = Tnr(19, BI, Ink::Red);
constexpr FontSpec correctFont = Tnr(21, BIU, Ink::Red);

// Rows by index 0..9, in the order their controls are created.
constexpr int operandCreationOrder[] = {0, 1, 2, 3, 8, 4, 5, 6, 7, 9};
constexpr int correctCreationOrder[] = {1, 0, 2, 3, 8, 4, 5, 6, 7, 9};
constexpr int answerCreationOrder[] = {0, 1, 2, 3, 4, 5, 9, 8, 7, 6};
// The focus visits rows 1 to 6, then 10, 9, 8 and 7.
constexpr int answerFocusOrder[] = {0, 1, 2, 3, 4, 5, 9, 8, 7, 6};
// clang-format on

constexpr int clientWidth = 712;
constexpr int clientHeight = 499;
constexpr int testMinutes = 10;
constexpr int timerInterval = testMinutes * 60 * 1000;

Label *makeLabel(QWidget *parent, const char *name, QPoint position, const QString &text,
                 const FontSpec &font, const QColor &background)
{
    auto *label = new Label(parent);
    label->setObjectName(QLatin1String(name));
    applyLook(label, font, {QPalette::WindowText}, &background);
    label->move(position);
    label->setText(text);
    return label;
}

// ---- Controls from their table rows -----------------------------------------

void createPicture(TForm1 *form, PictureCache &cache, QWidget *parent, const PictureSpec &spec)
{
    // A backdrop lies on its white page; the card lets the backdrop show.
    const QColor underlay = spec.onWhitePage ? white : QColor(Qt::transparent);
    auto *picture = new Picture(cache.source(QLatin1String(spec.resource), underlay), parent);
    picture->setObjectName(QLatin1String(spec.name));
    picture->setGeometry(spec.left, spec.top, spec.width, spec.height);
    picture->reserveExtent();
    form->*spec.member = picture;
}

void createLabel(TForm1 *form, QWidget *parent, const LabelSpec &spec)
{
    form->*spec.member = makeLabel(parent, spec.name, {spec.left, spec.top}, spec.text.toString(),
                                   spec.font, spec.highlightBackground ? highlight : white);
}

template <std::size_t N>
void createLabels(TForm1 *form, QWidget *parent, const LabelSpec (&specs)[N])
{
    for (const LabelSpec &spec : specs)
        createLabel(form, parent, spec);
}

QPushButton *createButton(TForm1 *form, QWidget *parent, const ButtonSpec &spec)
{
    auto *button = new QPushButton(spec.text.toString(), parent);
    button->setObjectName(QLatin1String(spec.name));
    button->setGeometry(spec.left, spec.top, spec.width, spec.height);
    applyLook(button, spec.font, {QPalette::ButtonText});
    button->setCursor(Qt::PointingHandCursor);
    // Outside a dialog a push button ignores Enter unless it is auto-default;
    // it presses only while focused, as no button is the window's default.
    button->setAutoDefault(true);
    form->*spec.member = button;
    return button;
}

QGroupBox *createPanel(TForm1 *form, QWidget *parent, const PanelSpec &spec)
{
    auto *panel = new Panel(parent);
    panel->setObjectName(QLatin1String(spec.name));
    panel->setGeometry(spec.left, spec.top, spec.width, spec.height);
    applyLook(panel, spec.font, {QPalette::WindowText}, &white);
    // Only now: a caption set earlier is measured in the container's font.
    panel->setTitle(spec.caption.toString());
    form->*spec.member = panel;
    return panel;
}

QLineEdit *createEdit(QWidget *parent, const char *name, QRect geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    editfield::limitLength(edit);
    // The page's font, which has no fallback faces: an edit switches to one
    // that has them only once its text holds a character the face lacks.
    edit->setFont(parent->font());
    drawEveryCharacter(edit);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, white);
    palette.setColor(QPalette::Text, parent->palette().color(QPalette::WindowText));
    edit->setPalette(palette);
    return edit;
}

// What a pupil does: a pointer that only passes over the window does nothing.
bool isPupilAction(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- Construction -----------------------------------------------------------

TForm1::TForm1(SeedSource seedSource, TestPageBuild testPageBuild)
    : seedSource(seedSource ? seedSource : &platform::calendarSeconds),
      separator(platform::regionalDecimalSeparator()), operandSeparator(separator)
{
    createWindow();
    createWelcomePage();
    createTimer();
    createMenu();
    connectWindowHandlers();
    // The test page's controls come first in creation order; the welcome
    // page's button must still get the focus when the window opens.
    setTabOrder(Button2, Edit1);
    Button2->setFocus();
    if (testPageBuild == TestPageBuild::AtOnce)
        completeLayout();
    else
        qApp->installEventFilter(this);
}

void TForm1::completeLayout()
{
    if (layoutComplete)
        return;
    layoutComplete = true;
    qApp->removeEventFilter(this);
    createTestPage();
    collectExampleRows();
    requireEveryControl();
    setFocusOrder();
    describeForAccessibility();
    connectTestPageHandlers();
    platform::runGuarded(this, [this] { FormCreate(this); });
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // The covered test page is built right after the window's first frame,
    // and at the latest before the first input reaches any control.
    if (event->type() == QEvent::Paint && !layoutQueued && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        layoutQueued = true;
        QMetaObject::invokeMethod(this, &TForm1::completeLayout, Qt::QueuedConnection);
    } else if (isPupilAction(event->type())) {
        completeLayout();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::createWindow()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Математика для 5-6 классов"));
    setWindowIcon(platform::programIcon());
    setWindowIconText(platform::applicationTitle); // the task bar names the program
    // Fixed single border: minimise and close, no maximise, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(clientWidth, clientHeight);
    client->setFont(fontOf(Mss(11, Regular)));
    pagelook::keepLayoutLook(client);
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    for (const PanelSpec &page : pages) {
        auto *box = new Page(client);
        box->setObjectName(QLatin1String(page.name));
        box->setGeometry(page.left, page.top, page.width, page.height);
        applyLook(box, page.font, {QPalette::WindowText, QPalette::Text}, &white);
        box->setTitle(page.caption.toString());
        this->*page.member = box;
    }
    // The welcome page covers the test page; while it does, the test page is
    // not shown at all, so that no key and no screen reader reaches it.
    GroupBox4->hide();
}

void TForm1::createWelcomePage()
{
    createPicture(this, pictures, GroupBox, welcomeBackdrop);
    createLabels(this, GroupBox, welcomeLabels);
    createButton(this, GroupBox, forwardButton);
    Edit1 = createEdit(GroupBox, "Edit1", nameField);
}

void TForm1::createTestPage()
{
    for (const PictureSpec &picture : testPictures)
        createPicture(this, pictures, GroupBox4, picture);
    createExampleRows();
    createLabel(this, GroupBox4, instructionLabel);
    for (const RowLayout &row : rowLayouts) {
        this->*row.mark =
            makeLabel(GroupBox4, row.markName, {columns.markLeft, row.top + columns.markDrop},
                      QString(), markFont, white);
    }
    createLabels(this, GroupBox4, testLabelsAfterMarks);
    Label13->setFont(withFallbacks(Label13->font())); // shows the pupil's name
    createAnswersPanel();
    createButton(this, GroupBox4, finishButton);
    createGradePanel();
    for (const int k : answerCreationOrder) {
        const RowLayout &row = rowLayouts[k];
        this->*row.answer =
            createEdit(GroupBox4, row.answerName,
                       {columns.answerLeft, row.top, columns.answerWidth, columns.answerHeight});
    }
    createButton(this, GroupBox4, checkButton);
}

void TForm1::createExampleRows()
{
    // The substitute sans face sets its signs higher than the original did:
    // they are drawn level with the middle of the operands' digits.
    const QFont operands = fontOf(operandFont);
    const QString digits = QStringLiteral("0123456789");
    for (const int k : operandCreationOrder) {
        makeLabel(GroupBox4, "", {columns.minusLeft, rowLayouts[k].top - columns.minusRise},
                  QStringLiteral("-"), minusFont, white)
            ->alignInkMiddle(operands, digits, columns.minusRise);
    }
    for (const int k : operandCreationOrder) {
        makeLabel(GroupBox4, "", {columns.equalsLeft, rowLayouts[k].top - columns.equalsRise},
                  QStringLiteral("="), equalsFont, white)
            ->alignInkMiddle(operands, digits, columns.equalsRise);
    }
    // Placeholder texts until the examples are drawn.
    for (const int k : operandCreationOrder) {
        const RowLayout &row = rowLayouts[k];
        this->*row.first = makeLabel(GroupBox4, row.firstName, {columns.firstLeft, row.top},
                                     QStringLiteral("1"), operandFont, white);
    }
    for (const int k : operandCreationOrder) {
        const RowLayout &row = rowLayouts[k];
        this->*row.second = makeLabel(GroupBox4, row.secondName, {columns.secondLeft, row.top},
                                      QStringLiteral("1"), operandFont, white);
    }
}

void TForm1::createAnswersPanel()
{
    createPanel(this, GroupBox4, answersPanel);
    for (const int k : correctCreationOrder) {
        const RowLayout &row = rowLayouts[k];
        this->*row.correct =
            makeLabel(GroupBox1, row.correctName, {row.correctLeft, row.correctTop}, QString(),
                      correctFont, white);
    }
}

void TForm1::createGradePanel()
{
    createPanel(this, GroupBox4, gradePanel);
    createLabels(this, GroupBox2, gradeLabels);
}

void TForm1::createTimer()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(timerInterval);
}

void TForm1::createMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto menu = [this](QMenu *&member, const char *name, const QString &title) {
        member = MainMenu1->addMenu(title);
        member->setObjectName(QLatin1String(name));
    };
    auto item = [](QMenu *menu, QAction *&member, const char *name, const QString &text) {
        member = menu->addAction(text);
        member->setObjectName(QLatin1String(name));
    };
    menu(N1, "N1", QStringLiteral("Дополнительно"));
    item(N1, N4, "N4", QStringLiteral("Читерство"));
    menu(N3, "N3", QStringLiteral("Благодарности"));
    item(N3, Pebble1, "Pebble1", QStringLiteral("Pebble"));
    item(N3, N5, "N5", QStringLiteral("Бублик"));
    item(N3, Lantern1, "Lantern1", QStringLiteral("Lantern"));
    menu(N8, "N8", QStringLiteral("Автор"));
    item(N8, About1, "About1", QStringLiteral("About..."));

    // The captions carry no access keys, so F10, as on every Linux desktop,
    // opens the first menu for pupils who use only the keyboard.
    auto *openMenu = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(openMenu, &QShortcut::activated, MainMenu1,
            [this] { MainMenu1->setActiveAction(N1->menuAction()); });
}

void TForm1::setFocusOrder()
{
    QWidget *chain[] = {Button2, Edit1, Button3};
    QWidget *previous = nullptr;
    for (QWidget *widget : chain) {
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
    for (const int k : answerFocusOrder) {
        QWidget *field = this->*rowLayouts[k].answer;
        setTabOrder(previous, field);
        previous = field;
    }
    setTabOrder(previous, Button1);
    setTabOrder(Button1, Button2);
}

void TForm1::describeForAccessibility()
{
    // Labels keep their text as their accessible name; the description says
    // what the text is.
    Edit1->setAccessibleName(QStringLiteral("Имя ученика"));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int n = int(k) + 1;
        rows[k].first->setAccessibleDescription(QStringLiteral("Пример %1, уменьшаемое").arg(n));
        rows[k].second->setAccessibleDescription(QStringLiteral("Пример %1, вычитаемое").arg(n));
        rows[k].mark->setAccessibleDescription(QStringLiteral("Пример %1, отметка").arg(n));
        rows[k].correct->setAccessibleDescription(
            QStringLiteral("Пример %1, правильный ответ").arg(n));
    }
    Label13->setAccessibleDescription(QStringLiteral("Имя ученика"));
    Label10->setAccessibleDescription(QStringLiteral("Оценка"));
    Label15->setAccessibleDescription(QStringLiteral("Комментарий к оценке"));
    accessibility::prepare(*this);
}

template <class Signal, class Sender>
void TForm1::on(Sender *sender, Signal signal, void (TForm1::*handler)(QObject *))
{
    connect(sender, signal, this, [this, sender, handler] {
        // A screen reader can press a button or a menu item without any
        // input event: the layout is complete before any handler runs.
        completeLayout();
        platform::runGuarded(this, [&] { (this->*handler)(sender); });
    });
}

void TForm1::connectWindowHandlers()
{
    on(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    on(Timer1, &QTimer::timeout, &TForm1::Button1Click);
    on(N4, &QAction::triggered, &TForm1::N4Click);
    on(Pebble1, &QAction::triggered, &TForm1::Pebble1Click);
    on(N5, &QAction::triggered, &TForm1::N5Click);
    on(Lantern1, &QAction::triggered, &TForm1::Lantern1Click);
    on(About1, &QAction::triggered, &TForm1::About1Click);
}

void TForm1::connectTestPageHandlers()
{
    on(Button3, &QPushButton::clicked, &TForm1::Button3Click);
    on(Button1, &QPushButton::clicked, &TForm1::Button1Click);
}

void TForm1::collectExampleRows()
{
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const RowLayout &row = rowLayouts[k];
        rows[k] = {this->*row.first, this->*row.second, this->*row.answer, this->*row.mark,
                   this->*row.correct};
    }
}

void TForm1::requireEveryControl() const
{
    // Every member, in declaration order: a control that a table forgot
    // stops the program here rather than on the first handler that uses it.
    const QObject *const members[] = {
        Label2,    Label3,  Label4,   Label5,    Label6,  Label7,    Label8,    Button2, GroupBox,
        Edit1,     Label12, Image2,   GroupBox4, Image1,  L10,       L11,       L12,     L13,
        L18,       L14,     L15,      L16,       L17,     L19,       L20,       L21,     L22,
        L23,       L28,     L24,      L25,       L26,     L27,       L29,       Label1,  L50,
        L51,       L52,     L53,      L54,       L55,     L56,       L57,       L58,     L59,
        Label9,    Label11, Label13,  Label14,   Label16, Button3,   GroupBox2, Label10, Label15,
        GroupBox1, L30,     L31,      L32,       L33,     L38,       L34,       L35,     L36,
        L37,       L39,     E20,      E21,       E22,     E23,       E24,       E25,     E29,
        Edit28,    E27,     E26,      Button1,   Timer1,  MainMenu1, N1,        N4,      N3,
        Pebble1,   N5,      Lantern1, Image3,    N8,      About1,    Label17};
    for (std::size_t k = 0; k < std::size(members); ++k) {
        if (!members[k])
            qFatal("TForm1: control number %zu of the layout was never created", k + 1);
    }
}

// ---- Handlers ---------------------------------------------------------------

void TForm1::FormCreate(QObject *)
{
    GroupBox1->hide();
    GroupBox2->hide();
    writeExamples(seedSource());
    Timer1->start();
}

void TForm1::writeExamples(std::uint32_t seed)
{
    const quiz::Examples examples = quiz::drawExamples(seed);
    operandSeparator = separator;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const quiz::ExampleRule &rule = quiz::exampleRules[k];
        rows[k].first->setText(
            quiz::formatNumber(examples[k].first, rule.first.pattern, operandSeparator));
        rows[k].second->setText(
            quiz::formatNumber(examples[k].second, rule.second.pattern, operandSeparator));
        // A screen reader names each field by its example.
        rows[k].answer->setAccessibleName(
            accessibility::exampleName(int(k) + 1, rows[k].first->text(), rows[k].second->text()));
    }
}

QString TForm1::correctAnswerOf(std::size_t k) const
{
    const ExampleRow &row = rows[k];
    const quiz::CorrectAnswer answer =
        quiz::correctAnswer(row.first->text(), row.second->text(), operandSeparator,
                            quiz::exampleRules[k].answer, separator);
    if (!answer.ok())
        throw std::runtime_error("Invalid variant type conversion");
    return answer.text;
}

void TForm1::Button1Click(QObject *)
{
    // A hidden button can still be pressed by synthetic input or an
    // accessibility action; the check must run once all the same.
    if (Button1->isHidden())
        return;
    // Hidden and stopped first, so that the check runs once whichever of the
    // button and the timer comes first.
    hideWithoutPassingFocus(Button1);
    Timer1->stop();
    GroupBox1->show();
    GroupBox2->show();
    Label13->setText(Edit1->text());

    for (std::size_t k = 0; k < rows.size(); ++k) {
        rows[k].correct->setText(correctAnswerOf(k));
        rows[k].mark->setText(
            quiz::markText(quiz::markFor(rows[k].answer->text(), rows[k].correct->text())));
    }
    int score = 0;
    for (const ExampleRow &row : rows)
        score += quiz::markFor(row.answer->text(), row.correct->text()) == quiz::Mark::Right;
    const quiz::Grade grade = quiz::gradeFor(score);
    Label10->setText(grade.text);
    Label15->setText(grade.comment);
    accessibility::afterCheck(*this);
}

void TForm1::Button2Click(QObject *)
{
    uncoverTestPage();
    accessibility::afterUncover(*this);
}

void TForm1::uncoverTestPage()
{
    hideWithoutPassingFocus(GroupBox);
    GroupBox4->show();
}

void TForm1::Button3Click(QObject *)
{
    platform::showWarningBox(this,
                             QStringLiteral("Программа будет закрыта, весь результат - УТЕРЯН!!!"));
    close();
}

void TForm1::hideWithoutPassingFocus(QWidget *widget)
{
    // Qt would hand the focus on to the next control; the window keeps it.
    if (QWidget *focused = QApplication::focusWidget();
        focused && (focused == widget || widget->isAncestorOf(focused))) {
        focused->clearFocus();
    }
    widget->hide();
}

void TForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        separator = platform::regionalDecimalSeparator();
    QMainWindow::changeEvent(event);
}
