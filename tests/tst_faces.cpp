// SPDX-License-Identifier: GPL-3.0-or-later
// The window draws with the faces its package depends on (startup/faces.h),
// even where other versions of the same families are installed beside them,
// as fonts-liberation may be beside fonts-liberation2: its welcome page,
// pixel for pixel, is the page drawn by a run that fontconfig shows the
// package's folders alone. Run once at the usual density and once with
// QT_SCALE_FACTOR=2.
#include "formtesting.h"
#include "startup/faces.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The folders of fonts-liberation2 and fonts-dejavu-core, named here as
// the package names them, not taken from the code under test.
const QStringList packageFolders = {QStringLiteral("/usr/share/fonts/truetype/liberation2"),
                                    QStringLiteral("/usr/share/fonts/truetype/dejavu")};

// Set in the run that draws the reference: the file it writes its page to.
constexpr char referenceVariable[] = "TST_FACES_REFERENCE";

QImage welcomePage()
{
    const std::unique_ptr<TForm1> form = formtesting::shownForm();
    if (!form)
        return {};
    return formtesting::Controls(*form).GroupBox->grab().toImage().convertToFormat(
        QImage::Format_RGB32);
}

// The system's own rendering settings, with the package's folders as the
// only ones that hold faces: no system folder, and no user folder either,
// as the run gets a home of its own.
QByteArray onlyPackageFolders(const QString &work)
{
    QByteArray conf = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
    for (const QString &folder : packageFolders)
        conf += "<dir>" + folder.toUtf8() + "</dir>\n";
    conf += "<cachedir>" + work.toUtf8() + "/cache</cachedir>\n";
    conf += "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n";
    return conf;
}

} // namespace

class TestFaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void welcomePageDrawsThePackagesFaces();
};

void TestFaces::welcomePageDrawsThePackagesFaces()
{
    for (const QString &folder : packageFolders) {
        if (!QFileInfo(folder).isDir())
            QSKIP(qPrintable(folder + QStringLiteral(" is not installed")));
    }
    const QTemporaryDir work;
    QVERIFY(work.isValid());
    QFile conf(work.filePath(QStringLiteral("fonts.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(onlyPackageFolders(work.path()));
    conf.close();

    QProcess reference;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), conf.fileName());
    environment.insert(QStringLiteral("HOME"), work.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), work.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
    const QString referenceFile = work.filePath(QStringLiteral("reference.png"));
    environment.insert(QLatin1String(referenceVariable), referenceFile);
    reference.setProcessEnvironment(environment);
    reference.setProcessChannelMode(QProcess::ForwardedChannels);
    reference.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(reference.waitForFinished(60000));
    QCOMPARE(reference.exitCode(), 0);

    const QImage expected(referenceFile);
    const QImage drawn = welcomePage();
    QVERIFY(!expected.isNull());
    QCOMPARE(drawn.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            differing += drawn.pixel(x, y) != expected.pixel(x, y);
    }
    QCOMPARE(differing, 0);
}

// As QTEST_MAIN, with the program's own step before the application object.
int main(int argc, char *argv[])
{
    // The reference is drawn as fontconfig shows it, with nothing hidden.
    const QString referenceFile = qEnvironmentVariable(referenceVariable);
    if (referenceFile.isEmpty())
        startup::preferOwnFaces();
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    if (!referenceFile.isEmpty())
        return welcomePage().save(referenceFile) ? 0 : 1;
    TestFaces test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faces.moc"
