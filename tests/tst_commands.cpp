// SPDX-License-Identifier: GPL-3.0-or-later
#include "formtesting.h"
#include "messages.h"
#include "platform.h"

#include <QScreen>

using namespace formtesting;

class TestCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void revealOnTheWelcomePage();
    void revealLaterChangesNothing_data();
    void revealLaterChangesNothing();
    void revealAfterTheTimedCheck();
    void informationBoxes_data();
    void informationBoxes();
    void aboutStatement();

private:
    QStringList correctTexts() const;
    std::unique_ptr<TForm1> form;
};

void TestCommands::init()
{
    form = shownForm();
    QVERIFY(form);
}

void TestCommands::cleanup()
{
    form.reset();
}

QStringList TestCommands::correctTexts() const
{
    QStringList texts;
    for (const TForm1::ExampleRow &row : form->exampleRows())
        texts << row.correct->text();
    return texts;
}

void TestCommands::revealOnTheWelcomePage()
{
    form->N4->trigger();
    QVERIFY(form->GroupBox->isHidden());
    QVERIFY(!form->GroupBox1->isHidden());
    QVERIFY(form->GroupBox2->isHidden());
    QVERIFY(!form->Button1->isHidden());
    QVERIFY(form->Timer1->isActive());
    const auto rows = form->exampleRows();
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(rows[k].correct->text(), expectedAnswer(*form, k, u',', u','));
        QVERIFY(rows[k].mark->text().isEmpty());
        QVERIFY(rows[k].answer->text().isEmpty());
    }
    QVERIFY(form->Label13->text().isEmpty());
    QVERIFY(form->Label10->text().isEmpty());

    // The check still works afterwards and writes the same texts.
    const QStringList revealed = correctTexts();
    rows[8].answer->setText(revealed[8]);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(correctTexts(), revealed);
    QCOMPARE(rows[8].mark->text(), QStringLiteral(" Отлично)!!!"));
    QCOMPARE(form->Label10->text(), QStringLiteral("2..."));
}

void TestCommands::revealLaterChangesNothing_data()
{
    QTest::addColumn<bool>("revealFirst");
    QTest::newRow("after Вперед") << false;
    QTest::newRow("a second time") << true;
}

void TestCommands::revealLaterChangesNothing()
{
    QFETCH(bool, revealFirst);
    if (revealFirst)
        form->N4->trigger();
    else
        QTest::mouseClick(form->Button2, Qt::LeftButton);
    const bool panelShown = !form->GroupBox1->isHidden();
    const QStringList before = correctTexts();
    // Clear one label: a second reveal would write it again.
    form->L35->setText(QString());
    form->N4->trigger();
    QCOMPARE(!form->GroupBox1->isHidden(), panelShown);
    QVERIFY(form->L35->text().isEmpty());
    QVERIFY(!form->Button1->isHidden());
    QCOMPARE(correctTexts().mid(0, 5), before.mid(0, 5));
}

void TestCommands::revealAfterTheTimedCheck()
{
    form->Timer1->start(1);
    QTRY_VERIFY(form->Button1->isHidden());
    const QStringList checked = correctTexts();
    const QString grade = form->Label10->text();
    form->N4->trigger();
    QVERIFY(form->GroupBox->isHidden());
    QVERIFY(!form->GroupBox2->isHidden());
    QCOMPARE(correctTexts(), checked);
    QCOMPARE(form->Label10->text(), grade);
    QCOMPARE(form->L50->text(), QStringLiteral("не верно"));
}

void TestCommands::informationBoxes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::Key>("key");
    const struct {
        const char *item;
        QString text;
    } boxes[] = {{"Pebble1", messages::pebble()},
                 {"N5", messages::bublik()},
                 {"Lantern1", messages::lantern()},
                 {"About1", messages::about()}};
    for (const auto &box : boxes) {
        QTest::addRow("%s, Enter", box.item) << box.item << box.text << Qt::Key_Return;
        QTest::addRow("%s, Escape", box.item) << box.item << box.text << Qt::Key_Escape;
    }
}

void TestCommands::informationBoxes()
{
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(Qt::Key, key);
    BoxWatcher watcher(key);
    form->findChild<QAction *>(item)->trigger();
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    const SeenBox &box = watcher.seen.front();
    QCOMPARE(box.title, QStringLiteral("Математика 5-6кл.(v1.0)"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, 1);
    QCOMPARE(QString(box.buttonText).remove(u'&'), QStringLiteral("OK"));
    QVERIFY(box.closed);
    const QRect screen = form->screen()->availableGeometry();
    QVERIFY2(box.geometry.width() <= screen.width() / 2 + 60,
             qPrintable(QString::number(box.geometry.width())));
    QVERIFY(qAbs(box.geometry.center().x() - screen.center().x()) <= 2);
    QVERIFY(qAbs(box.geometry.center().y() - screen.center().y()) <= 2);
    // Nothing of the quiz changes.
    QVERIFY(!form->GroupBox->isHidden());
    QVERIFY(form->GroupBox1->isHidden());
}

void TestCommands::aboutStatement()
{
    const QString about = messages::about();
    QVERIFY(about.endsWith(QStringLiteral("Удачи в математических начинаниях!!!")));
    QVERIFY(about.contains(QStringLiteral("ответственност")));
    QVERIFY(about.contains(QStringLiteral("учител")));
    QVERIFY(about.contains(QStringLiteral("информаци")));
    for (const QString &thanks : {messages::pebble(), messages::bublik(), messages::lantern()})
        QVERIFY(thanks.startsWith(u' '));
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
