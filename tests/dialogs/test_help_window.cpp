// The manual's window: the page it opens for the program's language, the links it follows (only
// within the manual), a manual that is not installed, and the manual itself.

#include "dialogs/HelpWindow.h"
#include "tests/support/Drive.h"
#include "tests/support/Files.h"

#include <QDir>
#include <QHash>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

const QString kManual = QStringLiteral(MANUAL_FOLDER);

// A page with a link inside it, one to a second page of the manual, and one out of it.
const QByteArray kLinkedPage = "<html><head><title>Страница</title></head><body>"
                               "<p><a href=\"https://example.org/\">наружу</a></p>"
                               "<p><a href=\"second.html\">вторая</a></p>"
                               "<p><a href=\"#end\">в конец</a></p>"
                               "<p><a name=\"end\"></a>конец</p></body></html>";

// Moves the keyboard to the next link of the page and follows it, as Tab and Enter do.
void followNextLink(QTextBrowser* browser) {
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
}

} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT

private slots:
    // Russian is there always; English is read where its page is installed.
    void pageForTheLanguage_data() {
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<QStringList>("pages"); // besides ru.html
        QTest::addColumn<QString>("expected");
        QTest::newRow("Russian") << QLocale::Russian << QStringList{"en.html"} << "ru.html";
        QTest::newRow("English") << QLocale::English << QStringList{"en.html"} << "en.html";
        QTest::newRow("English without its page") << QLocale::English << QStringList{} << "ru.html";
        // The program speaks Russian then; a page there happens to be is not read.
        QTest::newRow("a language the program does not speak")
            << QLocale::German << QStringList{"en.html", "de.html"} << "ru.html";
        QTest::newRow("the C locale") << QLocale::C << QStringList{"en.html"} << "ru.html";
    }
    void pageForTheLanguage() {
        QFETCH(QLocale::Language, language);
        QFETCH(QStringList, pages);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const QString& page : pages + QStringList{"ru.html"})
            QVERIFY(writeWhole(folder.filePath(page), "<html></html>"));
        QCOMPARE(manualForLanguage(folder.path(), language), folder.filePath(expected));
    }

    // The installed manual as the window shows it in the language the program speaks, which
    // the locale's variables choose as they choose its words: LANGUAGE first, even where the
    // locale's own formats are Russian.
    void opensTheManual_data() {
        QTest::addColumn<QStringList>("locale");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("heading"); // one of the page's own
        const QString russian = QStringLiteral("Зорвел: руководство");
        const QString russianHeading = QStringLiteral("Спрятать текст в картинке");
        const QString english = QStringLiteral("Zorvel: manual");
        const QString englishHeading = QStringLiteral("Hiding a text in a picture");
        QTest::newRow("Russian") << QStringList{"LANG=ru_RU.UTF-8"} << "ru.html" << russian
                                 << russianHeading;
        QTest::newRow("English") << QStringList{"LANG=en_GB.UTF-8"} << "en.html" << english
                                 << englishHeading;
        QTest::newRow("LANGUAGE asks for English in a Russian locale")
            << QStringList{"LANG=ru_RU.UTF-8", "LANGUAGE=en"} << "en.html" << english
            << englishHeading;
        QTest::newRow("English messages, Russian formats")
            << QStringList{"LANG=ru_RU.UTF-8", "LC_MESSAGES=en_US.UTF-8"} << "en.html" << english
            << englishHeading;
        QTest::newRow("the C locale")
            << QStringList{"LANG=C"} << "ru.html" << russian << russianHeading;
        QTest::newRow("a language without a translation")
            << QStringList{"LANG=de_DE.UTF-8"} << "ru.html" << russian << russianHeading;
    }
    void opensTheManual() {
        QFETCH(QStringList, locale);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QString, heading);
        const char* const names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
        QHash<QByteArray, QByteArray> before;
        for (const char* name : names) {
            if (qEnvironmentVariableIsSet(name))
                before.insert(name, qgetenv(name));
            qunsetenv(name);
        }
        for (const QString& setting : locale)
            qputenv(setting.section(QLatin1Char('='), 0, 0).toLatin1().constData(),
                    setting.section(QLatin1Char('='), 1).toUtf8());
        HelpWindow window(kManual);
        for (const char* name : names) {
            qunsetenv(name);
            if (before.contains(name))
                qputenv(name, before.value(name));
        }
        window.show();
        // The window's own title is the program's words, English only with its translation.
        if (page == QLatin1String("ru.html"))
            QCOMPARE(window.windowTitle(), title);
        QCOMPARE(window.browser()->source(), QUrl::fromLocalFile(kManual + "/" + page));
        QCOMPARE(window.browser()->documentTitle(), title);
        const QString text = window.browser()->toPlainText();
        QVERIFY(text.contains(heading));
        QVERIFY(text.contains(QStringLiteral("F1")));
        QVERIFY(window.isVisible());
        pressKey(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        window.show();
        QTest::mouseClick(window.closeButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

    // Within the page and to another page of the manual; a link out of it stays where it is.
    void followsOnlyTheManualsOwnLinks() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(writeWhole(folder.filePath("ru.html"), kLinkedPage));
        QVERIFY(writeWhole(folder.filePath("second.html"), "<html><body>вторая</body></html>"));
        HelpWindow window(folder.path());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTextBrowser* browser = window.browser();
        browser->setFocus();
        const QUrl first = QUrl::fromLocalFile(folder.filePath("ru.html"));

        followNextLink(browser); // out of the manual
        QCOMPARE(browser->source(), first);
        QVERIFY(browser->toPlainText().contains(QStringLiteral("наружу")));

        followNextLink(browser); // the second page
        QCOMPARE(browser->source(), QUrl::fromLocalFile(folder.filePath("second.html")));
        QCOMPARE(browser->toPlainText(), QStringLiteral("вторая"));

        browser->backward();
        QCOMPARE(browser->source(), first);
        followNextLink(browser);
        followNextLink(browser);
        followNextLink(browser); // within the page
        QCOMPARE(browser->source().adjusted(QUrl::RemoveFragment), first);
        QCOMPARE(browser->source().fragment(), QStringLiteral("end"));
    }

    void aManualThatIsNotInstalled() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        HelpWindow window(folder.filePath("nothing"));
        window.show();
        const QString shown = window.browser()->toPlainText();
        QVERIFY2(shown.startsWith(QStringLiteral("Руководство не найдено: ") +
                                  folder.filePath("nothing/ru.html")),
                 qPrintable(shown));
    }

    // Every link of the manual leads to a place in it, and every page has the same places, so
    // that a page of another language can stand in for it.
    void theManualsLinksLeadSomewhere() {
        QStringList pages = QDir(kManual).entryList({"*.html"}, QDir::Files);
        QVERIFY(pages.removeOne(QStringLiteral("ru.html")));
        pages.prepend(QStringLiteral("ru.html"));
        const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
        const QRegularExpression anchor(QStringLiteral("<a name=\"([^\"]+)\">"));
        QSet<QString> russianPlaces;
        for (const QString& page : pages) {
            const QString html = QString::fromUtf8(readWhole(QDir(kManual).filePath(page)));
            QSet<QString> places;
            for (const QRegularExpressionMatch& m : anchor.globalMatch(html))
                places.insert(m.captured(1));
            QVERIFY2(!places.isEmpty(), qPrintable(page));
            for (const QRegularExpressionMatch& m : link.globalMatch(html))
                QVERIFY2(places.contains(m.captured(1)), qPrintable(page + ": " + m.captured(1)));
            if (page == QLatin1String("ru.html"))
                russianPlaces = places;
            else
                QCOMPARE(places, russianPlaces);
        }
    }
};

QTEST_MAIN(TestHelpWindow)
#include "test_help_window.moc"
