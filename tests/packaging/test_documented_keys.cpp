// The keys the manuals list, the HTML pages and the program's manual pages in both languages,
// against the real menus of the program's window: every command with a key is listed with
// that key and no other, named by its menu caption in the document's language.

#include "app/MainWindow.h"
#include "app/Toolkit.h"
#include "codec/texts/Language.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramWindows.h"

#include <QAction>
#include <QHash>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

namespace {

using KeyList = QMap<QString, QString>; // "Ctrl+Shift+O" -> what it does

// A caption as a document writes it: without the menu's & mark.
QString shownCaption(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

// The rows of the HTML manual's table of keys.
KeyList htmlKeys(const QString& html) {
    static const QRegularExpression kRow(
        QStringLiteral("<tr><td>([^<]+)</td><td>([^<]+)</td></tr>"));
    KeyList keys;
    for (const QRegularExpressionMatch& m : kRow.globalMatch(html))
        keys.insert(m.captured(1), m.captured(2));
    return keys;
}

// The entries of a manual page's section of keys, from its heading to the next section.
KeyList roffKeys(const QString& page, const QString& heading) {
    const qsizetype from = page.indexOf(QStringLiteral("\n.SH ") + heading + QLatin1Char('\n'));
    if (from < 0)
        return {};
    const qsizetype to = page.indexOf(QStringLiteral("\n.SH "), from + 1);
    static const QRegularExpression kEntry(QStringLiteral("\\.TP\\n\\.B (\\S+)\\n([^\\n]+)"));
    KeyList keys;
    for (const QRegularExpressionMatch& m :
         kEntry.globalMatch(page.mid(from, to < 0 ? -1 : to - from)))
        keys.insert(m.captured(1), m.captured(2));
    return keys;
}

} // namespace

// The commands with a key in the menus of the window as it is made in `language`.
KeyList menuKeys(const QString& language) {
    Language::install(language, false);
    KeyList keys;
    {
        ProgramWindows program;
        for (QAction* menu : program.window()->menuBar()->actions()) {
            if (!menu->menu())
                continue;
            for (QAction* action : menu->menu()->actions())
                if (!action->shortcut().isEmpty())
                    keys.insert(action->shortcut().toString(QKeySequence::PortableText),
                                shownCaption(action->text()));
        }
    }
    Language::install(Language::own(), false);
    return keys;
}

class TestDocumentedKeys : public QObject {
    Q_OBJECT
    QHash<QString, KeyList> menuKeys_; // by language

private slots:
    void initTestCase() {
        setUpToolkit();
        for (const QString& language : {QStringLiteral("ru"), QStringLiteral("en")}) {
            menuKeys_.insert(language, menuKeys(language));
            QVERIFY(menuKeys_.value(language).contains(QStringLiteral("F1")));
        }
        // The translation is in force: the two languages name the commands differently.
        QVERIFY(menuKeys_.value("ru").value("F1") != menuKeys_.value("en").value("F1"));
    }

    void keysAsDocumented_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("section"); // a manual page's; empty for the HTML manual
        QTest::addColumn<QString>("language");
        QTest::newRow("the manual, Russian") << MANUAL_FOLDER "/ru.html"
                                             << ""
                                             << "ru";
        QTest::newRow("the manual, English") << MANUAL_FOLDER "/en.html"
                                             << ""
                                             << "en";
        QTest::newRow("the manual page, Russian")
            << PAGES "/zorvel.1" << QString::fromUtf8("\"КЛАВИШИ\"") << "ru";
        QTest::newRow("the manual page, English") << PAGES "/en/zorvel.1"
                                                  << "KEYS"
                                                  << "en";
    }
    void keysAsDocumented() {
        QFETCH(QString, document);
        QFETCH(QString, section);
        QFETCH(QString, language);
        const QString text = QString::fromUtf8(readWhole(document));
        QVERIFY2(!text.isEmpty(), qPrintable(document));
        const KeyList listed = section.isEmpty() ? htmlKeys(text) : roffKeys(text, section);
        const KeyList menus = menuKeys_.value(language);
        QCOMPARE(listed.keys(), menus.keys());
        for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
            // The manual's own window may be called "this window" after its caption.
            const QString named = it.value().section(QStringLiteral(" ("), 0, 0);
            QCOMPARE(named, menus.value(it.key()));
        }
    }
};

QTEST_MAIN(TestDocumentedKeys)
#include "test_documented_keys.moc"
