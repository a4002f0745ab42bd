// SPDX-License-Identifier: GPL-3.0-or-later
// What else a machine has installed changes no pixel of the window: each
// page, under a Cyrillic and an Arabic locale, is drawn beside a crowd of
// other faces (tests/fonts/fontset.sh crowd: DejaVu's extra faces in the
// folder of its own, Liberation 1 with the same family names, URW base35,
// Droid Sans Fallback and Noto, with their rules) exactly as a run that
// fontconfig shows the package's own faces alone draws it. Run once at the
// usual density and once with QT_SCALE_FACTOR=2.
#include "formtesting.h"
#include "startup/faces.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using formtesting::Controls;

// The folder fontset.sh built both configurations in, given by ctest.
constexpr char fontsVariable[] = "TST_FACES_FONTS";
// Set in the run that draws the reference: the folder it writes its pages to.
constexpr char referenceVariable[] = "TST_FACES_REFERENCE";

struct Case {
    const char *name;
    QLocale::Language language;
    // Brings a fresh window to the page; false where it could not.
    bool (*reach)(const Controls &ui, QChar separator);
};

bool welcome(const Controls &, QChar)
{
    return true;
}

bool testPage(const Controls &ui, QChar)
{
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    return ui.GroupBox->isHidden();
}

// Every answer carries the separator, the last one wrong, so that the
// check's marks and correct answers show beside them.
bool checkedPage(const Controls &ui, QChar separator)
{
    if (!testPage(ui, separator))
        return false;
    for (int k = 0; k < 10; ++k)
        ui.rows[std::size_t(k)].answer->setText(formtesting::fixedAnswer(k, separator));
    ui.rows[9].answer->setText(ui.rows[9].answer->text().chopped(1));
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    return !ui.rows[0].correct->isHidden();
}

constexpr Case cases[] = {
    {"welcome, Russian", QLocale::Russian, welcome},
    {"welcome, Arabic", QLocale::Arabic, welcome},
    {"test page, Russian", QLocale::Russian, testPage},
    {"test page, Arabic", QLocale::Arabic, testPage},
    {"checked page, Russian", QLocale::Russian, checkedPage},
    {"checked page, Arabic", QLocale::Arabic, checkedPage},
};

QImage drawn(const Case &c)
{
    const std::unique_ptr<TForm1> form = formtesting::shownForm(c.language);
    if (!form)
        return {};
    const Controls ui(*form);
    if (!c.reach(ui, QLocale().decimalPoint().front()))
        return {};
    // The pages, not the menu bar above them: that is drawn, as in every
    // program, with the desktop's own font, and where no desktop names one,
    // with the face fontconfig prefers for "sans-serif", which Noto Sans
    // becomes where it is installed.
    return form->centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QString fileOf(const QString &folder, const Case &c)
{
    return QDir(folder).filePath(QString::fromLatin1(c.name).replace(u' ', u'_') +
                                 QStringLiteral(".png"));
}

// The folders the crowd's configuration lays the program's families in, as
// a system with those packages installed would.
QByteArrayList crowdFolders(const QString &fonts)
{
    QFile list(QDir(fonts).filePath(QStringLiteral("crowd-folders")));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    return list.readAll().trimmed().split('\n');
}

} // namespace

class TestFaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sameBesideOtherFaces_data();
    void sameBesideOtherFaces();

private:
    QTemporaryDir reference;
};

void TestFaces::initTestCase()
{
    const QString fonts = qEnvironmentVariable(fontsVariable);
    QVERIFY2(QFileInfo::exists(QDir(fonts).filePath(QStringLiteral("crowd.conf"))),
             "run through ctest, after its fixture tests/fonts/fontset.sh crowd");
    // This run draws under the crowd, with the package folders Debian's layout
    // would give it there; the reference under the package's faces alone.
    QCOMPARE(qEnvironmentVariable("FONTCONFIG_FILE"),
             QDir(fonts).filePath(QStringLiteral("crowd.conf")));
    QVERIFY(reference.isValid());
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"),
                       QDir(fonts).filePath(QStringLiteral("fonts.conf")));
    environment.insert(QLatin1String(referenceVariable), reference.path());
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(run.waitForFinished(120000));
    QCOMPARE(run.exitCode(), 0);
}

void TestFaces::sameBesideOtherFaces_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(cases)); ++i)
        QTest::newRow(cases[i].name) << i;
}

void TestFaces::sameBesideOtherFaces()
{
    QFETCH(int, index);
    const Case &c = cases[index];
    const QImage expected(fileOf(reference.path(), c));
    QVERIFY(!expected.isNull());
    const QImage page = drawn(c);
    QVERIFY(!page.isNull());
    QCOMPARE(page.size(), expected.size());
    int differing = 0;
    QPoint first;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (page.pixel(x, y) != expected.pixel(x, y) && !differing++)
                first = QPoint(x, y);
        }
    }
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at %2, %3")
                                            .arg(differing)
                                            .arg(first.x())
                                            .arg(first.y())));
}

// As QTEST_MAIN, with the program's own step before the application object.
int main(int argc, char *argv[])
{
    const QString referenceFolder = qEnvironmentVariable(referenceVariable);
    if (referenceFolder.isEmpty())
        startup::preferOwnFaces(crowdFolders(qEnvironmentVariable(fontsVariable)));
    else
        startup::preferOwnFaces();
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    if (!referenceFolder.isEmpty()) {
        for (const Case &c : cases) {
            if (!drawn(c).save(fileOf(referenceFolder, c)))
                return 1;
        }
        return 0;
    }
    TestFaces test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faces.moc"
