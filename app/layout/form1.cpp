// SPDX-License-Identifier: GPL-3.0-or-later
// The window's look and layout: fonts and colours, one table per container,
// and the factories that build controls from the tables' rows.
#include "layout/form1.h"

#include "layout/ink.h"
#include "layout/look.h"
#include "layout/panels.h"
#include "layout/title.h"
#include "pictures/icon.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLayout>
#include <QMainWindow>
#include <QShortcut>

namespace layout {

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

// The faces the layout names, as the system the program runs on should draw
// them.
QString timesNewRoman()
{
    return QStringLiteral("Times New Roman");
}

// On Windows "MS Sans Serif" is a bitmap font made for small sizes: at the
// layout's 32 px it draws no minus sign at all, and its 24 px equals sign
// shrinks to a dash. Windows itself draws the name with Microsoft Sans Serif,
// its scalable successor, wherever text is scaled; so does the program.
QString msSansSerif()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Microsoft Sans Serif");
#else
    return QStringLiteral("MS Sans Serif");
#endif
}

// The layout's face where the machine has it, else its registered substitute,
// looked up once: a face the machine lacks would otherwise send every style
// of every font through the search among the fallback faces. The installed
// families are read from the font database Qt has loaded anyway; asking
// hasFamily would run fontconfig's substitution rules once more for each.
QString installedFace(const QString &face)
{
    static const QStringList installed = QFontDatabase::families();
    return installed.contains(face, Qt::CaseInsensitive) ? face : QFont::substitute(face);
}

QFont fontOf(const FontSpec &spec)
{
    static const QString tnr = installedFace(timesNewRoman());
    static const QString mss = installedFace(msSansSerif());
    QFont font(spec.face == Face::Tnr ? tnr : mss);
    font.setPixelSize(spec.pixels);
    font.setBold(spec.style & B);
    font.setItalic(spec.style & I);
    font.setUnderline(spec.style & U);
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
}

// ---- The layout, one table per container ------------------------------------

using LabelMember = Label *Form1::*;

struct LabelSpec {
    LabelMember member = nullptr;
    const char *name = nullptr;
    int left = 0, top = 0;
    QStringView text;
    FontSpec font = {};
    bool highlightBackground = false;
};

struct ButtonSpec {
    QPushButton *Form1::*member = nullptr;
    const char *name = nullptr;
    int left = 0, top = 0, width = 0, height = 0;
    QStringView text;
    FontSpec font = {};
};

struct PanelSpec {
    QGroupBox *Form1::*member = nullptr;
    const char *name = nullptr;
    int left = 0, top = 0, width = 0, height = 0;
    QStringView caption;
    FontSpec font = {};
};

struct PictureSpec {
    pictures::Picture *Form1::*member;
    const char *name;
    int left, top, width, height;
    const char *picture;
};

constexpr auto Backdrop = "backdrop";
constexpr auto Card = "card";

// clang-format off
constexpr PanelSpec pages[] = {
    // member              name         left top width height caption            font
    {&Form1::GroupBox4, "GroupBox4",  0,   0,  713,  505,  u"Математика 5-6", Tnr(19, BI, Ink::Red)},
    {&Form1::GroupBox,  "GroupBox",   0,   0,  713,  505,  u"Приветствие",    Tnr(13, BI, Ink::Grey)},
};

constexpr PictureSpec welcomeBackdrop{&Form1::Image2, "Image2", 0, 0, 721, 497, Backdrop};

constexpr LabelSpec welcomeLabels[] = {
    {&Form1::Label2,  "Label2",  128, 104, u" Не большое вступление, перед тем как начать,",              Tnr(19, B)},
    {&Form1::Label3,  "Label3",   48, 128, u"Вам надо будет пройти тест, на вычитание десятичных дробей.", Tnr(21, B)},
    {&Form1::Label4,  "Label4",   64, 152, u"Вы будете должны вписать ответы в поле для ввода текста.",    Tnr(21, B)},
    {&Form1::Label5,  "Label5",  280, 184, u"Важно!!!",                                                    Tnr(32, BIU, Ink::Red)},
    {&Form1::Label6,  "Label6",   80, 224, u"Обязательно пишите в дробях не точку а запятую, например:",   Tnr(21, B)},
    {&Form1::Label7,  "Label7",   88, 256, u"\"2,36 - 1,24 = 1,12\"  ",                                    Tnr(32, BI, Ink::Black)},
    {&Form1::Label8,  "Label8",   80, 304, u" нужно писать \"1,12\" а не \"1.12\"!!",                      Tnr(32, BI)},
    {&Form1::Label12, "Label12", 472, 408, u"Введите ваше имя",                                            Tnr(16, BI)},
    {&Form1::Label17, "Label17", 264,  72, u"Приветствую!!!",                                              Tnr(24, BIU, Ink::Red)},
};

constexpr ButtonSpec forwardButton{&Form1::Button2, "Button2", 272, 352, 153, 49, u"Вперед!!!", Tnr(21, BIU, Ink::Red)};

constexpr QRect nameField{472, 440, 161, 24};

constexpr PictureSpec testPictures[] = {
    {&Form1::Image3, "Image3",   0,   0, 900, 700, Backdrop},
    {&Form1::Image1, "Image1", 480, 136, 265, 329, Card},
};

// Created after the example rows' labels, then come the marks.
constexpr LabelSpec instructionLabel{&Form1::Label1, "Label1", 48, 40, u"Вычислите результат и впишите его в поле для ввода ответа.", Tnr(21, BI)};
constexpr LabelSpec testLabelsAfterMarks[] = {
    {&Form1::Label9,  "Label9",   40,  72, u"Примеры",                                 Tnr(16, BI), true},
    {&Form1::Label11, "Label11", 352,  72, u"Правильные ответы",                       Tnr(16, BI)},
    {&Form1::Label13, "Label13", 548, 264, u"",                                        Tnr(19, Regular, Ink::Red)},
    {&Form1::Label14, "Label14", 544, 232, u"Решал(a):",                               Tnr(19, BI)},
    {&Form1::Label16, "Label16", 152,   8, u"Математические заданипя для 5-6 классов", Tnr(21, BIU)},
};

constexpr PanelSpec answersPanel{&Form1::GroupBox1, "GroupBox1", 392,  96,  81, 329, u"",       Tnr(19, BI, Ink::Red)};
constexpr ButtonSpec finishButton{&Form1::Button3,  "Button3",   360, 440, 113,  41, u"Завершить", Tnr(19, BIU)};
constexpr PanelSpec gradePanel{&Form1::GroupBox2,   "GroupBox2", 536, 296, 185, 169, u"Оценка",   Tnr(19, BI)};
constexpr ButtonSpec checkButton{&Form1::Button1,   "Button1",   192, 440, 113,  41, u"Проверка",  Tnr(19, BIU)};

constexpr LabelSpec gradeLabels[] = {
    {&Form1::Label10, "Label10", 8,  24, u"", Tnr(96, B, Ink::Red), true},
    {&Form1::Label15, "Label15", 4, 120, u"", Tnr(16, BI)},
};

// The example rows. Columns share their left edges from row to row; the tops
// follow from the row top: minus 16 higher, equals 8 higher, mark 8 lower.
// Each row's controls are the row's own (Form1::rows); the table gives their
// names and places.
struct RowLayout {
    const char *firstName, *secondName, *answerName, *markName, *correctName;
    int top;
    int correctLeft, correctTop; // inside the answers panel
};

constexpr RowLayout rowLayouts[] = {
    {"L10", "L20", "E20",    "L50", "L30", 104, 8,   8},
    {"L11", "L21", "E21",    "L51", "L31", 136, 8,  40},
    {"L12", "L22", "E22",    "L52", "L32", 168, 8,  72},
    {"L13", "L23", "E23",    "L53", "L33", 200, 8, 104},
    {"L14", "L24", "E24",    "L54", "L34", 232, 8, 136},
    {"L15", "L25", "E25",    "L55", "L35", 264, 8, 168},
    {"L16", "L26", "E26",    "L56", "L36", 296, 8, 200},
    {"L17", "L27", "E27",    "L57", "L37", 328, 9, 237},
    {"L18", "L28", "Edit28", "L58", "L38", 360, 8, 269},
    {"L19", "L29", "E29",    "L59", "L39", 392, 8, 301},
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

void createPicture(Form1 *form, pictures::Cache &cache, QWidget *parent, const PictureSpec &spec)
{
    auto *picture = new pictures::Picture(cache.source(QLatin1String(spec.picture)), parent);
    picture->setObjectName(QLatin1String(spec.name));
    picture->setGeometry(spec.left, spec.top, spec.width, spec.height);
    form->*spec.member = picture;
}

void createLabel(Form1 *form, QWidget *parent, const LabelSpec &spec)
{
    form->*spec.member = makeLabel(parent, spec.name, {spec.left, spec.top}, spec.text.toString(),
                                   spec.font, spec.highlightBackground ? highlight : white);
}

template <std::size_t N>
void createLabels(Form1 *form, QWidget *parent, const LabelSpec (&specs)[N])
{
    for (const LabelSpec &spec : specs)
        createLabel(form, parent, spec);
}

QPushButton *createButton(Form1 *form, QWidget *parent, const ButtonSpec &spec)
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

QGroupBox *createPanel(Form1 *form, QWidget *parent, const PanelSpec &spec)
{
    auto *panel = new Panel(parent);
    panel->setObjectName(QLatin1String(spec.name));
    panel->setGeometry(spec.left, spec.top, spec.width, spec.height);
    applyLook(panel, spec.font, {QPalette::WindowText}, &white);
    panel->setAutoFillBackground(true);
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
    edit->setMaxLength(maximumFieldLength);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, white);
    palette.setColor(QPalette::Text, parent->palette().color(QPalette::WindowText));
    edit->setPalette(palette);
    return edit;
}

void createWindow(Form1 &ui, QMainWindow *window)
{
    window->setObjectName(QStringLiteral("Form1"));
    window->setWindowTitle(QStringLiteral("Математика для 5-6 классов"));
    window->setWindowIcon(pictures::programIcon());
    window->setWindowIconText(layout::applicationTitle); // the task bar names the program
    // Fixed single border: minimise and close, no maximise, no resizing.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    auto *client = new QWidget(window);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(clientWidth, clientHeight);
    client->setFont(fontOf(Mss(11, Regular)));
    keepLook(client);
    window->setCentralWidget(client);
    window->layout()->setSizeConstraint(QLayout::SetFixedSize);

    for (const PanelSpec &page : pages) {
        auto *box = new Page(client);
        box->setObjectName(QLatin1String(page.name));
        box->setGeometry(page.left, page.top, page.width, page.height);
        applyLook(box, page.font, {QPalette::WindowText, QPalette::Text}, &white);
        box->setAutoFillBackground(true);
        // Never seen, but read by screen readers as the page's name.
        box->setTitle(page.caption.toString());
        ui.*page.member = box;
    }
    // The welcome page covers the test page; while it does, the test page is
    // not shown at all.
    ui.GroupBox4->hide();
}

void createWelcomePage(Form1 &ui)
{
    createPicture(&ui, ui.pictures, ui.GroupBox, welcomeBackdrop);
    createLabels(&ui, ui.GroupBox, welcomeLabels);
    createButton(&ui, ui.GroupBox, forwardButton);
    ui.Edit1 = createEdit(ui.GroupBox, "Edit1", nameField);
}

void createExampleRows(Form1 &ui)
{
    // The substitute sans face sets its signs higher than the original did:
    // they are drawn level with the middle of the operands' digits, measured
    // once, at the ratio of the screen the window opens on.
    const qreal ratio = ui.GroupBox4->devicePixelRatioF();
    const qreal digitsMiddle = inkMiddle(fontOf(operandFont), QStringLiteral("0123456789"), ratio);
    const auto dropOf = [&](const FontSpec &font, const QString &sign, int rise) {
        return rise + digitsMiddle - inkMiddle(fontOf(font), sign, ratio);
    };
    const qreal minusDrop = dropOf(minusFont, QStringLiteral("-"), columns.minusRise);
    const qreal equalsDrop = dropOf(equalsFont, QStringLiteral("="), columns.equalsRise);
    for (const int k : operandCreationOrder) {
        makeLabel(ui.GroupBox4, "", {columns.minusLeft, rowLayouts[k].top - columns.minusRise},
                  QStringLiteral("-"), minusFont, white)
            ->setTextDrop(minusDrop);
    }
    for (const int k : operandCreationOrder) {
        makeLabel(ui.GroupBox4, "", {columns.equalsLeft, rowLayouts[k].top - columns.equalsRise},
                  QStringLiteral("="), equalsFont, white)
            ->setTextDrop(equalsDrop);
    }
    // Placeholder texts until the examples are drawn.
    for (const int k : operandCreationOrder) {
        const RowLayout &row = rowLayouts[k];
        ui.rows[k].first = makeLabel(ui.GroupBox4, row.firstName, {columns.firstLeft, row.top},
                                     QStringLiteral("1"), operandFont, white);
    }
    for (const int k : operandCreationOrder) {
        const RowLayout &row = rowLayouts[k];
        ui.rows[k].second = makeLabel(ui.GroupBox4, row.secondName, {columns.secondLeft, row.top},
                                      QStringLiteral("1"), operandFont, white);
    }
}

void createAnswersPanel(Form1 &ui)
{
    createPanel(&ui, ui.GroupBox4, answersPanel);
    for (const int k : correctCreationOrder) {
        const RowLayout &row = rowLayouts[k];
        ui.rows[k].correct =
            makeLabel(ui.GroupBox1, row.correctName, {row.correctLeft, row.correctTop}, QString(),
                      correctFont, white);
    }
}

void createGradePanel(Form1 &ui)
{
    createPanel(&ui, ui.GroupBox4, gradePanel);
    createLabels(&ui, ui.GroupBox2, gradeLabels);
}

void createTimer(Form1 &ui, QMainWindow *window)
{
    ui.Timer1 = new QTimer(window);
    ui.Timer1->setObjectName(QStringLiteral("Timer1"));
    ui.Timer1->setInterval(timerInterval);
}

void createMenu(Form1 &ui, QMainWindow *window)
{
    ui.MainMenu1 = window->menuBar();
    ui.MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto menu = [&ui](QMenu *&member, const char *name, const QString &title) {
        member = ui.MainMenu1->addMenu(title);
        member->setObjectName(QLatin1String(name));
    };
    auto item = [](QMenu *menu, QAction *&member, const char *name, const QString &text) {
        member = menu->addAction(text);
        member->setObjectName(QLatin1String(name));
    };
    menu(ui.N1, "N1", QStringLiteral("Дополнительно"));
    item(ui.N1, ui.N4, "N4", QStringLiteral("Читерство"));
    menu(ui.N3, "N3", QStringLiteral("Благодарности"));
    item(ui.N3, ui.Pebble1, "Pebble1", QStringLiteral("Pebble"));
    item(ui.N3, ui.N5, "N5", QStringLiteral("Бублик"));
    item(ui.N3, ui.Lantern1, "Lantern1", QStringLiteral("Lantern"));
    menu(ui.N8, "N8", QStringLiteral("Автор"));
    item(ui.N8, ui.About1, "About1", QStringLiteral("About..."));

    // The captions carry no access keys, so F10, as on every Linux desktop,
    // opens the first menu for pupils who use only the keyboard.
    auto *openMenu = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QMenuBar *bar = ui.MainMenu1;
    QAction *first = ui.N1->menuAction();
    QObject::connect(openMenu, &QShortcut::activated, bar,
                     [bar, first] { bar->setActiveAction(first); });
}

void createTestPage(Form1 &ui)
{
    for (const PictureSpec &picture : testPictures)
        createPicture(&ui, ui.pictures, ui.GroupBox4, picture);
    createExampleRows(ui);
    createLabel(&ui, ui.GroupBox4, instructionLabel);
    for (std::size_t k = 0; k < ui.rows.size(); ++k) {
        const RowLayout &row = rowLayouts[k];
        ui.rows[k].mark =
            makeLabel(ui.GroupBox4, row.markName, {columns.markLeft, row.top + columns.markDrop},
                      QString(), markFont, white);
    }
    createLabels(&ui, ui.GroupBox4, testLabelsAfterMarks);
    createAnswersPanel(ui);
    createButton(&ui, ui.GroupBox4, finishButton);
    createGradePanel(ui);
    for (const int k : answerCreationOrder) {
        const RowLayout &row = rowLayouts[k];
        ui.rows[k].answer =
            createEdit(ui.GroupBox4, row.answerName,
                       {columns.answerLeft, row.top, columns.answerWidth, columns.answerHeight});
    }
    createButton(&ui, ui.GroupBox4, checkButton);
}

void setFocusOrder(Form1 &ui)
{
    QWidget *chain[] = {ui.Button2, ui.Edit1, ui.Button3};
    QWidget *previous = nullptr;
    for (QWidget *widget : chain) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    for (const int k : answerFocusOrder) {
        QWidget *field = ui.rows[k].answer;
        QWidget::setTabOrder(previous, field);
        previous = field;
    }
    QWidget::setTabOrder(previous, ui.Button1);
    QWidget::setTabOrder(ui.Button1, ui.Button2);
}

} // namespace

void Form1::setupUi(QMainWindow *window)
{
    createWindow(*this, window);
    createWelcomePage(*this);
    createTimer(*this, window);
    createMenu(*this, window);
    createTestPage(*this);
    setFocusOrder(*this);
    Button2->setFocus();
}

} // namespace layout
