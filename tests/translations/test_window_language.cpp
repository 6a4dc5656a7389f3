// The window, its dialogs and the toolkit's own buttons in the language of the locale, built
// as the program builds them: the locale's variables, then the translations loaded at start.

#include "app/MainWindow.h"
#include "app/MainWindowParts.h"
#include "app/Toolkit.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/HidePasswordDialog.h"
#include "tests/support/ProgramWindows.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Runs one check for several locales in a single process, each time setting the environment,
// loading the translations and only then building fresh windows, whose texts are compared with the
// row's. The order matters: texts are fetched while the windows are built. Since the rows share
// the process, what one row loads must give way to the next, and the order of the rows tests that.
class TestWindowLanguage : public QObject {
    Q_OBJECT

private slots:
    void spoken_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<QString>("sealBox");
        QTest::addColumn<QString>("about");
        QTest::addColumn<QString>("cancel"); // the toolkit's own button
        // English first: the Russian after it shows that the toolkit's English replaced none
        // of its Russian for good.
        QTest::newRow("English") << "en_US.UTF-8"
                                 << "Zorvel: untitled" << QStringList{"&File", "&Tools", "&Help"}
                                 << "&Real encryption"
                                 << "About \"Zorvel\""
                                 << "Cancel";
        // The C locale is expected to give the Russian texts. The English row after it checks the
        // change in the other direction.
        QTest::newRow("C") << "C"
                           << "Зорвел: безымянный" << QStringList{"&Файл", "С&ервис", "&Справка"}
                           << "&Настоящее шифрование"
                           << "О программе \"Зорвел\""
                           << "Отмена";
        QTest::newRow("English again")
            << "en_GB.UTF-8"
            << "Zorvel: untitled" << QStringList{"&File", "&Tools", "&Help"} << "&Real encryption"
            << "About \"Zorvel\""
            << "Cancel";
    }
    void spoken() {
        QFETCH(QString, lang);
        QFETCH(QString, caption);
        QFETCH(QStringList, menus);
        QFETCH(QString, sealBox);
        QFETCH(QString, about);
        QFETCH(QString, cancel);
        // These three outrank LANG when the language of messages is chosen, so a value left from
        // the developer's shell would override the row's.
        qunsetenv("LANGUAGE");
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", lang.toUtf8());
        QVERIFY(loadTranslations());

        ProgramWindows program;
        MainWindow& window = *program.window();
        window.show();
        QCOMPARE(window.windowTitle(), caption);
        QStringList titles;
        // Compared with their ampersands, so the access keys are checked along with the words and
        // the order of the menus.
        for (const QAction* menu : window.menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, menus);

        // findChild returns the first check box it meets, so another one added to this dialog
        // could make the test read the wrong text.
        HidePasswordDialog& dialog = program.parts().hidePasswordDialog();
        QCOMPARE(dialog.findChild<QCheckBox*>()->text(), sealBox);
        QCOMPARE(program.parts().aboutWindow().windowTitle(), about);

        // Its caption is only filler; the text under test is that of the standard Cancel button,
        // which Qt supplies.
        QMessageBox box(QMessageBox::Question, caption, caption,
                        QMessageBox::Ok | QMessageBox::Cancel, &window);
        box.show();
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), cancel);
    }
};

QTEST_MAIN(TestWindowLanguage)
#include "test_window_language.moc"
