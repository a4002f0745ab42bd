// SPDX-License-Identifier: GPL-3.0-or-later
// The page's controls under the palettes and styles a desktop may hand the
// program: each button's text reads against its own face, each edit field
// shows its frame on the white page, measured in what is painted, while the
// menu bar keeps following the desktop.
#include "flow/unit1.h"
#include "formtesting.h"
#include "layout/look.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <map>

using namespace formtesting;

namespace {

const char *const desktopsOwn = "the desktop's own";
// What ctest counts as skipped.
constexpr int skipped = 77;

double luminance(QRgb pixel)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
           0.0722 * channel(qBlue(pixel));
}

// The contrast ratio of two colours as WCAG defines it, 1 to 21.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QImage grabbed(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A button's face is the colour most of it is painted in around its text;
// the text reads as well as its most distinct pixel where it is drawn.
double textContrast(QPushButton *button)
{
    const QImage image = grabbed(button);
    const qreal ratio = image.devicePixelRatio();
    auto devicePixels = [&](const QRect &logical) {
        return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
            .toAlignedRect()
            .intersected(image.rect());
    };
    // Inside the button's frame.
    const QRect inside = devicePixels(button->rect().adjusted(4, 4, -4, -4));
    QRect text = button->fontMetrics().boundingRect(button->text());
    text.moveCenter(button->rect().center());
    const QRect textPixels = devicePixels(text).intersected(inside);
    std::map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!textPixels.contains(x, y))
                ++counts[image.pixel(x, y)];
        }
    }
    QRgb face = 0;
    int most = 0;
    for (const auto &[colour, count] : counts) {
        if (count > most) {
            face = colour;
            most = count;
        }
    }
    double best = 1;
    for (int y = textPixels.top(); y <= textPixels.bottom(); ++y) {
        for (int x = textPixels.left(); x <= textPixels.right(); ++x)
            best = qMax(best, contrast(face, image.pixel(x, y)));
    }
    return best;
}

// How well a field's left frame line stands out from the page beside it,
// halfway down: 1 where the field has no frame to see.
double frameContrast(QLineEdit *field)
{
    QWidget *page = field->parentWidget();
    const QRect around = field->geometry().adjusted(-3, 0, 0, 0);
    const QImage image = page->grab(around).toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    const int y = int(image.height() / 2);
    const QRgb beside = image.pixel(0, y);
    double best = 1;
    // The frame's outermost device pixels, on the field's own left edge.
    for (int x = int(3 * ratio); x < int(5 * ratio) && x < image.width(); ++x)
        best = qMax(best, contrast(beside, image.pixel(x, y)));
    return best;
}

// A desktop style whose fields have no frame to see on a white page, as
// Breeze's light fields have none until they take the focus.
class FramelessFields : public QProxyStyle
{
    Q_OBJECT

public:
    FramelessFields() : QProxyStyle(QStringLiteral("Fusion")) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelLineEdit) {
            painter->fillRect(option->rect, option->palette.base());
            return;
        }
        if (element == PE_FrameLineEdit)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

const char *const framelessFields = "frameless fields";

QPalette darkPalette()
{
    // A dark desktop scheme like GNOME's dark one: light text on grey.
    QPalette dark(QColor(0xee, 0xee, 0xec), QColor(0x42, 0x42, 0x42), QColor(0x5a, 0x5a, 0x5d),
                  QColor(0x20, 0x20, 0x20), QColor(0x30, 0x30, 0x30), QColor(0xee, 0xee, 0xec),
                  QColor(Qt::white), QColor(0x2d, 0x2d, 0x2d), QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xec));
    return dark;
}

QPalette highContrastPalette()
{
    // Black faces, white texts and edges.
    QPalette high(Qt::white, Qt::black, Qt::white, Qt::white, Qt::white, Qt::white, Qt::white,
                  Qt::black, Qt::black);
    high.setColor(QPalette::ButtonText, Qt::white);
    return high;
}

// The palette the style of the moment gives the menu bar of a plain main
// window, shown as the program's is (Breeze colours it once it is on the
// screen, and as a header, whose colours follow the window's activation);
// empty if it never comes on the screen.
QPalette desktopMenuBarPalette()
{
    QMainWindow reference;
    reference.menuBar()->addMenu(QStringLiteral("Меню"));
    reference.setCentralWidget(new QWidget);
    reference.show();
    if (!QTest::qWaitForWindowExposed(&reference))
        return {};
    return reference.menuBar()->palette();
}

} // namespace

class TestLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void layoutPaletteIsTheDefaultOne();
    void pageControlsRead_data();
    void pageControlsRead();

private:
    // A window built under the desktop's palette and style of the row.
    std::unique_ptr<TForm1> formUnder(const QPalette &palette, const QString &style);

    QPalette startPalette;
    QString startStyle;
    // What the default look gives each page button, the floor for any other.
    std::map<QString, double> defaultContrast;
};

void TestLook::initTestCase()
{
    startPalette = QApplication::palette();
    startStyle = QApplication::style()->name();
    const auto form = shownForm();
    QVERIFY(form);
    const Controls ui(*form);
    for (QPushButton *button : {ui.Button2, ui.Button1, ui.Button3})
        defaultContrast[button->text()] = textContrast(button);
}

void TestLook::cleanup()
{
    QApplication::setStyle(startStyle);
    QApplication::setPalette(startPalette);
}

void TestLook::layoutPaletteIsTheDefaultOne()
{
    // Without a desktop the pages look as they always have: the layout's
    // palette is Qt's own default, role for role.
    const QPalette layout = layout::palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            if (r != QPalette::NoRole)
                QVERIFY2(layout.brush(g, r) == startPalette.brush(g, r),
                         qPrintable(QStringLiteral("group %1, role %2").arg(group).arg(role)));
        }
    }
}

std::unique_ptr<TForm1> TestLook::formUnder(const QPalette &palette, const QString &style)
{
    if (style == QLatin1String(framelessFields))
        QApplication::setStyle(new FramelessFields);
    else if (!style.isEmpty())
        QApplication::setStyle(style);
    if (palette.resolveMask())
        QApplication::setPalette(palette);
    return shownForm();
}

void TestLook::pageControlsRead_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QString>("style");
    const QString fusion = QStringLiteral("Fusion"), windows = QStringLiteral("Windows");
    // Whatever the platform theme gave: the default look, or a desktop's
    // when the test runs under one (--plasma).
    QTest::newRow(desktopsOwn) << QPalette() << QString();
    QTest::newRow("dark palette, Fusion") << darkPalette() << fusion;
    QTest::newRow("high contrast, Fusion") << highContrastPalette() << fusion;
    QTest::newRow("dark palette, Windows") << darkPalette() << windows;
    QTest::newRow("high contrast, Windows") << highContrastPalette() << windows;
    QTest::newRow("frameless fields") << QPalette() << QString::fromLatin1(framelessFields);
}

void TestLook::pageControlsRead()
{
    QFETCH(QPalette, palette);
    QFETCH(QString, style);
    const auto form = formUnder(palette, style);
    QVERIFY(form);
    const Controls ui(*form);

    for (QPushButton *button : {ui.Button2, ui.Button1, ui.Button3}) {
        const double ratio = textContrast(button);
        const QString what = button->text() + QStringLiteral(": %1:1").arg(ratio, 0, 'f', 2);
        // Large bold text, as WCAG counts it, and no worse than by default.
        QVERIFY2(ratio >= 3, qPrintable(what));
        QVERIFY2(ratio >= defaultContrast[button->text()] - 0.01, qPrintable(what));
    }
    for (QLineEdit *field : {ui.Edit1, ui.field("E20"), ui.field("E26"), ui.field("E29")}) {
        const double ratio = frameContrast(field);
        QVERIFY2(ratio >= 1.5, qPrintable(field->objectName() +
                                          QStringLiteral("'s frame: %1:1").arg(ratio, 0, 'f', 2)));
    }
    // The menus are the desktop's: the menu bar has the colours the style
    // gives any main window's, in an active window and in an inactive one.
    const QPalette desktops = desktopMenuBarPalette();
    const QPalette menuBar = ui.get<QMenuBar>("MainMenu1")->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        QCOMPARE(menuBar.color(group, QPalette::Window), desktops.color(group, QPalette::Window));
}

namespace {

// Runs the desktop's own row under KDE Plasma's platform theme and the
// Breeze style, with a colour scheme of Plasma's as the user's settings.
// Returns the arguments for the test run, or an exit code: 77 where Plasma's
// Qt 6 theme or Breeze is not installed.
int preparePlasma(const QString &schemeFile, const QString &settings)
{
    QFile scheme(schemeFile);
    if (!scheme.open(QIODevice::ReadOnly)) {
        std::printf("SKIP: no colour scheme %s\n", qPrintable(schemeFile));
        return skipped;
    }
    QFile globals(settings + QStringLiteral("/kdeglobals"));
    if (!globals.open(QIODevice::WriteOnly))
        return 1;
    globals.write(scheme.readAll() + "\n[KDE]\nwidgetStyle=Breeze\n");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings));
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    qputenv("KDE_FULL_SESSION", "true");
    qputenv("KDE_SESSION_VERSION", "6");
    qputenv("QT_QPA_PLATFORMTHEME", "kde");
    return 0;
}

// The scheme's window colour, as the theme should hand it to the program.
QColor schemeWindowColour(const QString &schemeFile)
{
    QFile scheme(schemeFile);
    if (!scheme.open(QIODevice::ReadOnly))
        return {};
    bool inWindow = false;
    for (const QByteArray &raw : scheme.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inWindow = line == "[Colors:Window]";
        else if (inWindow && line.startsWith("BackgroundNormal=")) {
            const QList<QByteArray> rgb = line.mid(17).split(',');
            if (rgb.size() == 3)
                return QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
        }
    }
    return {};
}

bool plasmaThemeInstalled()
{
    for (const QString &folder : QCoreApplication::libraryPaths()) {
        if (QFile::exists(folder + QStringLiteral("/platformthemes/KDEPlasmaPlatformTheme6.so")))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // --plasma SCHEME: the desktop's own row under KDE Plasma with that
    // colour scheme file (BreezeLight.colors, BreezeDark.colors).
    if (argc == 3 && qstrcmp(argv[1], "--plasma") == 0) {
        const QString schemeFile = QFile::decodeName(argv[2]);
        QTemporaryDir settings;
        if (const int code = preparePlasma(schemeFile, settings.path()))
            return code;
        QApplication application(argc, argv);
        if (!plasmaThemeInstalled() ||
            !QStyleFactory::keys().contains(QStringLiteral("Breeze"), Qt::CaseInsensitive)) {
            std::printf("SKIP: KDE Plasma's Qt 6 platform theme or the Breeze style is missing\n");
            return skipped;
        }
        // A run that never reached Plasma's look would test nothing.
        if (QApplication::style()->name().compare(QStringLiteral("breeze"), Qt::CaseInsensitive) ||
            QApplication::palette().color(QPalette::Window) != schemeWindowColour(schemeFile)) {
            std::printf("FAIL: the program runs in %s with window colour %s, not Plasma's\n",
                        qPrintable(QApplication::style()->name()),
                        qPrintable(QApplication::palette().color(QPalette::Window).name()));
            return 1;
        }
        TestLook test;
        char row[] = "pageControlsRead:the desktop's own";
        char *arguments[] = {argv[0], row, nullptr};
        return QTest::qExec(&test, 2, arguments);
    }
    QApplication application(argc, argv);
    TestLook test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_look.moc"
