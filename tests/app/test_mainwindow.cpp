/*
 * Checks the main window of the running program: its captions, welcome text, size, toolbar, menus,
 * locks and text area. One set of program windows is built before the first test and shared by all
 * of them, reached through the global main window pointer. Qt Test runs the slots in the order
 * they are declared, so state left by one test is what the next one meets. For that reason tests
 * that resize, lock or rename something put it back, and the one that empties the document comes
 * last.
 */
#include "app/MainWindow.h"
#include "app/TextArea.h"
#include "app/Toolkit.h"
#include "common/Win1251.h"
#include "dialogs/ProgressWindow.h"
#include "tests/support/Drive.h"
#include "tests/support/ProgramWindows.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <optional>

namespace {

// Every command (action) of the main window that is enabled or disabled, in order.
class EnabledChanges : public QObject {
public:
    QStringList seen;
    EnabledChanges() {
        // Only actions that exist at this moment are watched. The connections have this object as
        // their context, so they end with it and no later change writes into a dead list. Qt emits
        // the signal only when the state really flips, so disabling an already disabled action
        // adds no entry.
        for (QAction* a : mainWindow->findChildren<QAction*>())
            connect(a, &QAction::enabledChanged, this, [this, a](bool on) {
                seen << (on ? "enable " : "disable ") + a->objectName();
            });
    }
};

// The toolbar buttons that are disabled, in their order on the bar.
QStringList disabledButtons() {
    QStringList names;
    // For a widget isEnabled() is the effective state: it is also false when a parent is disabled,
    // not just when the button's own action is.
    for (const QToolButton* b : mainWindow->toolBar->findChildren<QToolButton*>())
        if (!b->isEnabled())
            names << b->objectName();
    return names;
}

} // namespace

// The main window as a new user's first start shows it (no settings file).
class TestMainWindow : public QObject {
    Q_OBJECT
    std::optional<ProgramWindows> program_;

private slots:
    void initTestCase() {
        // The toolkit settings come before the windows, which are built under them.
        setUpToolkit();
        program_.emplace();
    }
    void cleanupTestCase() { program_.reset(); }

    void captionAndText() {
        QCOMPARE(mainWindow->windowTitle(), QStringLiteral("Зорвел: безымянный"));
        const QList<QByteArray> lines = mainWindow->document().lines();
        // The count is checked first because a failed check leaves the test, which keeps the
        // indexing below inside the list. Two lines for date and time plus the welcome text make
        // 14, so the welcome text has 12.
        QCOMPARE(lines.size(), 14);
        // The document holds Windows-1251 bytes, so each expected literal is converted before the
        // comparison. The date and time differ from run to run, so only their labels are compared.
        QVERIFY(lines[0].startsWith(toWin1251(QStringLiteral("Дата: "))));
        QVERIFY(lines[1].startsWith(toWin1251(QStringLiteral("Время: "))));
        QCOMPARE(lines.mid(2), welcomeText());
        QCOMPARE(lines[3], toWin1251(QStringLiteral("Здравствуйте!")));
        QVERIFY(lines[4].startsWith("   "));
        QVERIFY(!mainWindow->document().modified());
    }

    // The desktop matches the windows to the desktop file by the one id; the user still reads
    // "Зорвел", and no window title gets anything appended.
    void programName() {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral(ZORVEL_APP_ID));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(ZORVEL_APP_ID));
        QCOMPARE(QAccessible::queryAccessibleInterface(qApp)->text(QAccessible::Name),
                 QStringLiteral("Зорвел"));
        // Reads the title of the native window under the widget, which is a separate value from
        // the widget's own windowTitle(). The handle exists only once the widget has a native
        // window.
        QCOMPARE(mainWindow->windowHandle()->title(), QStringLiteral("Зорвел: безымянный"));
        QCOMPARE(progressWindow->windowTitle(), QStringLiteral("Зорвел"));
        // No display name of its own is set, which on X11 the toolkit would append to every
        // window title: the display name is still the one that follows the application name.
        const QString name = QCoreApplication::applicationName();
        // Qt returns the application name as the display name as long as no display name was set.
        // Changing the name for a moment shows whether the display name follows it.
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        const QString followed = QGuiApplication::applicationDisplayName();
        // The real name returns before the comparison, because a failed QCOMPARE leaves the
        // function at once and later tests would run under "probe".
        QCoreApplication::setApplicationName(name);
        QCOMPARE(followed, QStringLiteral("probe"));
    }

    void sizeAndPlace() {
        QCOMPARE(mainWindow->frameGeometry().size(), QSize(544, 375));
        const QRect screen = mainWindow->screen()->geometry();
        // The window is centred by its outer size, frame included. On a screen of 800 by 600, left
        // is (800 - 544) / 2 = 128 and top is (600 - 375) / 2 = 112, the half pixel dropped. The
        // screen's own origin is not added, so the check presumes one at 0, 0.
        QCOMPARE(mainWindow->frameGeometry().left(), (screen.width() - 544) / 2);
        QCOMPARE(mainWindow->frameGeometry().top(), (screen.height() - 375) / 2);
    }

    void toolbar_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("hint");
        // Buttons are 23 wide and stand 24 apart within a group, leaving one free pixel: the first
        // covers 4 to 26, the second starts at 28 after pixel 27. Larger steps separate the
        // groups, such as 52 to 88, which leaves 13 free pixels.
        QTest::newRow("new") << "newButton"
                             << "actionNew" << 4 << "Создать";
        QTest::newRow("open") << "openButton"
                              << "actionOpen" << 28 << "Открыть";
        QTest::newRow("save") << "saveButton"
                              << "actionSave" << 52 << "Сохранить";
        QTest::newRow("open cipher") << "openCipherButton"
                                     << "actionOpenCipher" << 88 << "Открыть шифр";
        QTest::newRow("encrypt") << "encryptButton"
                                 << "actionEncrypt" << 112 << "Шифровать";
        QTest::newRow("estimate") << "estimateButton"
                                  << "actionEstimate" << 136 << "Оценка";
        QTest::newRow("font") << "fontButton"
                              << "actionFont" << 171 << "Шрифт";
        QTest::newRow("exit") << "quitButton"
                              << "actionQuit" << 207 << "Выход";
    }
    void toolbar() {
        QFETCH(QString, name);
        QFETCH(QString, command);
        QFETCH(int, left);
        QFETCH(QString, hint);
        auto* b = mainWindow->findChild<QToolButton*>(name);
        QVERIFY(b);
        // the button is its command's: the menu item's action drives it
        QVERIFY(b->defaultAction());
        QCOMPARE(b->defaultAction()->objectName(), command);
        QCOMPARE(b->parentWidget(), mainWindow->toolBar);
        QCOMPARE(b->geometry(), QRect(left, 4, 23, 22));
        // the button's own hint first, then the command's key as its menu item shows it
        const QString keys = b->defaultAction()->shortcut().toString(QKeySequence::NativeText);
        QVERIFY(!keys.isEmpty());
        QCOMPARE(b->toolTip(), QStringLiteral("%1 (%2)").arg(hint, keys));
        // A screen reader gets the hint alone, without the key in brackets.
        QCOMPARE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), hint);
        QVERIFY(b->autoRaise());
        QVERIFY(b->isEnabled());
        QVERIFY(!b->icon().isNull());
        // A click on a button must not take the keyboard focus from the text area.
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }

    void panelAndLabel() {
        QCOMPARE(mainWindow->toolBar->height(), 29);
        QCOMPARE(mainWindow->toolBar->width(), mainWindow->centralWidget()->width());
        QCOMPARE(mainWindow->slogan->pos(), QPoint(345, 8));
        QCOMPARE(mainWindow->slogan->text(), QStringLiteral("Спрячь свой текст в картинку !"));
        QVERIFY(mainWindow->slogan->font().bold());
        // at the design size the whole label lies inside the panel's bevel
        QCOMPARE(mainWindow->frameGeometry().size(), QSize(544, 375));
        // QRect::right() is the last pixel inside the rectangle (left + width - 1), so equal
        // values still mean that the label fits.
        QVERIFY2(mainWindow->slogan->geometry().right() <=
                     mainWindow->toolBar->contentsRect().right(),
                 qPrintable(QStringLiteral("label ends at %1, the panel's inside at %2")
                                .arg(mainWindow->slogan->geometry().right())
                                .arg(mainWindow->toolBar->contentsRect().right())));
        mainWindow->resize(800, 400);
        // Pending layout and resize events are delivered here, so that the position is read after
        // the window has settled. The label must keep its place when the panel grows wider.
        QCoreApplication::processEvents();
        QCOMPARE(mainWindow->slogan->pos(), QPoint(345, 8));
        mainWindow->setOuterSize(544, 375);
    }

    // The captions as they read, each with one underlined letter (its "&") that no other item
    // of the same menu, or no other menu of the bar, shares.
    void menu() {
        auto caption = [](const QAction* a) { return QString(a->text()).remove(u'&'); };
        // Returns an empty string when each item has a letter of its own, else a message with the
        // first caption that fails. It returns text because the QCOMPARE macro can't be used in a
        // lambda with a result; comparing with an empty string then prints the culprit. Separators
        // have no caption and are passed over.
        auto mnemonics = [](const QList<QAction*>& actions) {
            QStringList letters;
            for (const QAction* a : actions) {
                if (a->isSeparator())
                    continue;
                const QString mnemonic = QKeySequence::mnemonic(a->text()).toString();
                if (mnemonic.isEmpty() || letters.contains(mnemonic))
                    return QStringLiteral("no letter of its own: ") + a->text();
                letters << mnemonic;
            }
            return QString();
        };
        // Collects the whole menu bar as one flat list: each menu's caption, then its items in
        // order, with "-" for a separator. One comparison at the end thus covers wording, order
        // and grouping.
        QStringList seen;
        QCOMPARE(mnemonics(mainWindow->menuBar()->actions()), QString());
        for (QAction* top : mainWindow->menuBar()->actions()) {
            seen << caption(top);
            QCOMPARE(mnemonics(top->menu()->actions()), QString());
            for (QAction* a : top->menu()->actions()) {
                seen << (a->isSeparator() ? QStringLiteral("-") : caption(a));
                if (!a->isSeparator()) {
                    QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
                    QVERIFY(a->isEnabled());
                    QCOMPARE(a->text().count(u'&'), 1);
                }
            }
        }
        QCOMPARE(seen, (QStringList{"Файл", "Создать", "Открыть", "Сохранить", "Сохранить как...",
                                    "-", "Открыть шифр", "Шифровать", "Шифровать как...", "-",
                                    "Выход", "Сервис", "Шрифт...", "-", "Оценка...", "Справка",
                                    "Руководство", "-", "О программе..."}));
        QCOMPARE(mainWindow->actionEncryptAs->objectName(), QStringLiteral("actionEncryptAs"));
        QCOMPARE(mainWindow->control("actionEstimate"), mainWindow->actionEstimate);
    }

    // Each lock disables its commands in its listed order and enables them again in the same
    // order; every name in a list is a command of the window, and a command's toolbar button
    // is locked with it.
    void locks_data() {
        QTest::addColumn<bool>("hiding");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("buttons");
        // Buttons are listed in bar order, commands in locking order. There are fewer buttons than
        // commands because "actionSaveAs" and "actionEncryptAs" have none on the toolbar: 8
        // commands, 6 buttons. The estimate stays available under this lock; under the extraction
        // lock, "actionNew" and "actionQuit" do.
        QTest::newRow("hiding") << true
                                << QStringList{"actionNew",        "actionOpen",     "actionSave",
                                               "actionOpenCipher", "actionEncrypt",  "actionQuit",
                                               "actionSaveAs",     "actionEncryptAs"}
                                << QStringList{"newButton",        "openButton",    "saveButton",
                                               "openCipherButton", "encryptButton", "quitButton"};
        QTest::newRow("extraction")
            << false
            << QStringList{"actionOpen",     "actionSave",   "actionOpenCipher", "actionEncrypt",
                           "actionEstimate", "actionSaveAs", "actionEncryptAs"}
            << QStringList{"openButton", "saveButton", "openCipherButton", "encryptButton",
                           "estimateButton"};
    }
    void locks() {
        QFETCH(bool, hiding);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, buttons);
        auto lock = [hiding](bool on) {
            hiding ? mainWindow->lockForHiding(on) : mainWindow->lockForExtraction(on);
        };
        QStringList disabled, enabled;
        for (const QString& name : commands) {
            disabled << QStringLiteral("disable %1").arg(name);
            enabled << QStringLiteral("enable %1").arg(name);
        }
        EnabledChanges changes;
        lock(true);
        // Takes the entries of the locking and leaves the list empty, so that what is collected
        // next belongs to the unlocking alone.
        const QStringList off = std::exchange(changes.seen, {});
        const QStringList buttonsOff = disabledButtons();
        lock(false); // before any check can end the test with the window locked
        QCOMPARE(off, disabled);
        QCOMPARE(changes.seen, enabled);
        QCOMPARE(buttonsOff, buttons);
        QCOMPARE(disabledButtons(), QStringList());
    }

    void textArea() {
        TextArea* edit = mainWindow->textArea;
        QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(edit->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(edit->font().pointSize(), 10);
        QCOMPARE(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name),
                 QStringLiteral("Текст"));
        // Nothing in this test sets the focus: the text area must already have it.
        QVERIFY(edit->hasFocus());
        QCOMPARE(QApplication::focusWidget(), edit);
        // Tab is neither typed nor moves the focus away
        const int before = edit->toPlainText().size();
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->toPlainText().size(), before);
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    void typingKeepsToWindows1251() {
        // Starts from an empty document, so the two lines compared below are the whole text. The
        // welcome text is gone after this.
        mainWindow->document().clear();
        TextArea* edit = mainWindow->textArea;
        typeText(edit, QStringLiteral("Жук"));
        // By default QPlainTextEdit turns Shift+Enter into a line separator inside the same
        // paragraph. Here it has to begin a new line of the document, as plain Enter does.
        QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
        // Windows-1251 has no code for the Chinese character or the emoji, so both must be
        // dropped, without a substitute such as "?", while their neighbours stay: "ab" remains.
        typeText(edit, QStringLiteral("a中b😀"));
        QCOMPARE(mainWindow->document().lines(),
                 (QList<QByteArray>{toWin1251(QStringLiteral("Жук")), "ab"}));
        QVERIFY(mainWindow->document().modified());
    }
};

// The test class is declared in a source file and not in a header, so its generated meta-object
// code is included below, after the class is complete.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
