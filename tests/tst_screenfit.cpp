// SPDX-License-Identifier: GPL-3.0-or-later
// The window on screens of several sizes at several desktop scales: it runs
// at the largest scale that lets its frame lie on the screen's free area, and
// never below 1×. Each case starts this test again as the program, which may
// start itself once more at the fitting scale, on a screen of its own.
#include "flow/unit1.h"
#include "startup/desktop.h"
#include "startup/run.h"
#include "startup/screenfit.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <vector>

namespace {

// One executable plays two parts. Started plainly, it runs the test cases; started with this
// option, it shows the window and prints nine figures on one line. Each case describes a screen in
// a file for Qt's offscreen platform, passes that and the scale to the second process through its
// environment, then reads the figures back by position, so the printing and the reading must
// change together.
const char *const windowOption = "--window";

// The program's own start, reporting where its window lies.
int showWindow(int argc, char **argv)
{
    // The extra element takes in the null pointer that ends argv, so the copy is a complete
    // argument list too. It is made before QApplication, which removes the options it knows from
    // argv.
    const std::vector<char *> arguments(argv, argv + argc + 1);
    QApplication application(argc, argv);
    startup::prepareApplication();
    TForm1 form;
    startup::fitScreen(&form, arguments.data());
    form.show();
    // A window that never appears gives exit code 2, which fails the case before any figures are
    // read.
    if (!QTest::qWaitForWindowExposed(&form))
        return 2;
    // Both rectangles are in device-independent pixels, so they compare directly at any scale: at
    // 1.25 a screen 1366 pixels wide counts about 1092.
    const QRect frame = form.frameGeometry(), area = form.screen()->availableGeometry();
    std::printf("%d %d %d %d %d %d %d %d %.6f\n", frame.x(), frame.y(), frame.width(),
                frame.height(), area.x(), area.y(), area.width(), area.height(),
                form.devicePixelRatioF());
    return 0;
}

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
};

void TestScreenFit::windowFitsTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("dpi");             // the desktop's font resolution, 96 at 1×
    QTest::addColumn<QString>("scaleFactor"); // QT_SCALE_FACTOR, or none
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("fitsAtOne");

    // The desktop asks for 144 / 96 = 1.5 here, and 1.25 is expected; the next row asks for 120 /
    // 96 = 1.25 and keeps it.
    QTest::newRow("1366x768 at 150 %") << QSize(1366, 768) << 144 << QString() << 1.25 << true;
    QTest::newRow("1366x768 at 125 %") << QSize(1366, 768) << 120 << QString() << 1.25 << true;
    QTest::newRow("1366x768, Qt at 1.75") << QSize(1366, 768) << 96 << "1.75" << 1.25 << true;
    QTest::newRow("1280x1024, Qt at 2") << QSize(1280, 1024) << 96 << "2" << 1.75 << true;
    QTest::newRow("1280x1024 at 150 %") << QSize(1280, 1024) << 144 << QString() << 1.5 << true;
    QTest::newRow("1920x1080 at 200 %") << QSize(1920, 1080) << 192 << QString() << 1.75 << true;
    QTest::newRow("1024x768 at 100 %") << QSize(1024, 768) << 96 << QString() << 1.0 << true;
    // The scale stops at 1 though the frame is still too large, so this row checks the ratio
    // alone.
    QTest::newRow("800x600 at 150 %") << QSize(800, 600) << 144 << QString() << 1.0 << false;
}

void TestScreenFit::windowFitsTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(int, dpi);
    QFETCH(QString, scaleFactor);
    QFETCH(double, expected);
    QFETCH(bool, fitsAtOne);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"screens": [{"name": "laptop", "width": %1, "height": %2,)"
                              R"( "logicalDpi": %3, "logicalBaseDpi": 96}]})")
                   .arg(screen.width())
                   .arg(screen.height())
                   .arg(dpi)
                   .toUtf8());
    // Closing writes out what is still buffered, so the program finds the whole file.
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + config);
    // A factor inherited from the caller's environment would distort the rows that set none.
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    if (!scaleFactor.isEmpty())
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scaleFactor);
    QProcess program;
    program.setProcessEnvironment(environment);
    // Error output goes straight to the test's own, leaving only the figures to parse.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {QLatin1String(windowOption)});
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitCode(), 0);
    // Trimming drops the line end, so the split gives exactly nine parts; any other output changes
    // the number and fails before the indexing below.
    const QList<QByteArray> figures = program.readAllStandardOutput().simplified().split(' ');
    QCOMPARE(figures.size(), 9);
    const QRect frame(figures[0].toInt(), figures[1].toInt(), figures[2].toInt(),
                      figures[3].toInt());
    const QRect area(figures[4].toInt(), figures[5].toInt(), figures[6].toInt(),
                     figures[7].toInt());
    const double ratio = figures[8].toDouble();

    if (fitsAtOne) {
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("frame %1x%2 at %3,%4 on %5x%6")
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(area.width())
                                                      .arg(area.height())));
    }
    QCOMPARE(ratio, expected);
}

int main(int argc, char **argv)
{
    // This comes before the QApplication below because showWindow makes its own, and a process may
    // hold only one.
    if (argc > 1 && qstrcmp(argv[1], windowOption) == 0)
        return showWindow(argc, argv);
    QApplication application(argc, argv);
    TestScreenFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenfit.moc"
