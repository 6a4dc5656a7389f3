// The keys the manuals list, the HTML pages and the program's manual pages in both languages,
// against the real menus of the program's window: every command with a key is listed with
// that key and no other, and the Russian documents name it by its menu caption.

#include "app/MainWindow.h"
#include "app/Toolkit.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramWindows.h"

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <optional>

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

class TestDocumentedKeys : public QObject {
    Q_OBJECT
    std::optional<ProgramWindows> program_;
    KeyList menuKeys_; // from the window's menus, with their captions

private slots:
    void initTestCase() {
        setUpToolkit();
        program_.emplace();
        for (QAction* menu : program_->window()->menuBar()->actions()) {
            QVERIFY(menu->menu());
            for (QAction* action : menu->menu()->actions())
                if (!action->shortcut().isEmpty())
                    menuKeys_.insert(action->shortcut().toString(QKeySequence::PortableText),
                                     shownCaption(action->text()));
        }
        QVERIFY(menuKeys_.contains(QStringLiteral("F1")));
    }
    void cleanupTestCase() { program_.reset(); }

    void keysAsDocumented_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("section"); // a manual page's; empty for the HTML manual
        QTest::addColumn<bool>("russian");    // named by the window's captions
        QTest::newRow("the manual, Russian") << MANUAL_FOLDER "/ru.html"
                                             << "" << true;
        QTest::newRow("the manual, English") << MANUAL_FOLDER "/en.html"
                                             << "" << false;
        QTest::newRow("the manual page, Russian")
            << PAGES "/zorvel.1" << QString::fromUtf8("\"КЛАВИШИ\"") << true;
        QTest::newRow("the manual page, English") << PAGES "/en/zorvel.1"
                                                  << "KEYS" << false;
    }
    void keysAsDocumented() {
        QFETCH(QString, document);
        QFETCH(QString, section);
        QFETCH(bool, russian);
        const QString text = QString::fromUtf8(readWhole(document));
        QVERIFY2(!text.isEmpty(), qPrintable(document));
        const KeyList listed = section.isEmpty() ? htmlKeys(text) : roffKeys(text, section);
        QCOMPARE(listed.keys(), menuKeys_.keys());
        if (!russian)
            return; // the English captions are the translation's, not the window's words here
        for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
            // The manual's own window may be called "this window" after its caption.
            const QString named = it.value().section(QStringLiteral(" ("), 0, 0);
            QCOMPARE(named, menuKeys_.value(it.key()));
        }
    }
};

QTEST_MAIN(TestDocumentedKeys)
#include "test_documented_keys.moc"
