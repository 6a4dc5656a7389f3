// The main window worked from the keyboard alone: each command's key typed with the focus in
// the text area, and the menus opened with Alt and their underlined letter.

#include "app/ColorNumber.h"
#include "app/FileDialogs.h"
#include "app/FontDialog.h"
#include "app/MainWindow.h"
#include "app/TextArea.h"
#include "app/Toolkit.h"
#include "common/Win1251.h"
#include "dialogs/HelpWindow.h"
#include "tests/support/Drive.h"
#include "tests/support/ProgramWindows.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <optional>

namespace {

// What a command shows first when it runs on an untitled, unchanged, non-empty text.
enum class Evidence { FileDialog, Cleared, Font, Modal, Manual, Closed };

// The manual's window came up, not modal; hidden again for the next step.
bool manualShownAndHidden() {
    // The pointer is read once and tested before the wait, so the lambda never dereferences null;
    // the wait then polls until the window is visible or QTest's default timeout ends.
    HelpWindow* window = mainWindow->helpWindow;
    if (window == nullptr || !QTest::qWaitFor([window] { return window->isVisible(); }))
        return false;
    // The title is kept in a variable so that the window is hidden even when the title is wrong.
    const bool titled = window->windowTitle() == QStringLiteral("Зорвел: руководство");
    window->hide();
    return titled && QApplication::activeModalWidget() == nullptr;
}

// Titles come back in the order of the uses, one for each, so comparing with a one-element list
// checks both the title and that exactly one dialog was asked for.
QStringList fileDialogTitles() {
    QStringList titles;
    for (const FileDialogSeam::Use& use : FileDialogSeam::takeUses())
        titles << use.title;
    return titles;
}

} // namespace

// Makes the enum known to QMetaType, through which QTest stores the evidence column. The macro
// specialises a Qt template, so it stands outside the namespace.
Q_DECLARE_METATYPE(Evidence)

class TestKeyboard : public QObject {
    Q_OBJECT
    std::optional<ProgramWindows> program_;

    // An untitled text that is not empty and not changed: no command asks anything first.
    static void untitledText() {
        mainWindow->document().setLines({"text"}, true);
        // Comes after setLines, so the flag ends up clear whatever setting the lines did to it.
        mainWindow->document().setModified(false);
        mainWindow->activateWindow();
        // Shortcuts are matched only for the active window, so the keys have to wait for it. On
        // failure QVERIFY returns from this helper alone: init() goes on, with the failure already
        // recorded.
        QVERIFY(QTest::qWaitForWindowActive(mainWindow));
        mainWindow->textArea->setFocus();
    }

private slots:
    void initTestCase() {
        setUpToolkit();
        // The optional holds back the construction of ProgramWindows until setUpToolkit() has run.
        program_.emplace();
    }
    void cleanupTestCase() { program_.reset(); }
    void init() {
        // The arrow calls the reset() of ProgramWindows itself; program_.reset() in
        // cleanupTestCase destroys the object instead.
        program_->reset();
        untitledText();
        // The result is dropped on purpose: the call takes away uses left by an earlier row, so
        // each row compares only its own dialogs.
        fileDialogTitles();
    }

    // The meaning of "shown" depends on the evidence: a dialog title for FileDialog, a class name
    // for Modal, and empty for the others, where it is not read.
    void commandKeys_data() {
        QTest::addColumn<QKeyCombination>("keys");
        QTest::addColumn<Evidence>("evidence");
        QTest::addColumn<QString>("shown");
        const auto ctrl = Qt::ControlModifier;
        const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+N new")
            << QKeyCombination(ctrl, Qt::Key_N) << Evidence::Cleared << QString();
        QTest::newRow("Ctrl+O open")
            << QKeyCombination(ctrl, Qt::Key_O) << Evidence::FileDialog << "Открытие текста";
        QTest::newRow("Ctrl+S save, untitled, asks for a name")
            << QKeyCombination(ctrl, Qt::Key_S) << Evidence::FileDialog << "Сохранение текста";
        QTest::newRow("Ctrl+Shift+S save as")
            << QKeyCombination(ctrlShift, Qt::Key_S) << Evidence::FileDialog << "Сохранение текста";
        QTest::newRow("Ctrl+Shift+O open cipher")
            << QKeyCombination(ctrlShift, Qt::Key_O) << Evidence::FileDialog
            << "Открытие шифра из файла рисунка";
        QTest::newRow("Ctrl+E encrypt, no picture yet, asks for one")
            << QKeyCombination(ctrl, Qt::Key_E) << Evidence::FileDialog
            << "Шифрование в файл рисунка";
        QTest::newRow("Ctrl+Shift+E encrypt as")
            << QKeyCombination(ctrlShift, Qt::Key_E) << Evidence::FileDialog
            << "Шифрование в файл рисунка";
        QTest::newRow("Ctrl+T font")
            << QKeyCombination(ctrl, Qt::Key_T) << Evidence::Font << QString();
        QTest::newRow("Ctrl+M estimate")
            << QKeyCombination(ctrl, Qt::Key_M) << Evidence::Modal << "EstimateWindow";
        QTest::newRow("F1 manual")
            << QKeyCombination(Qt::NoModifier, Qt::Key_F1) << Evidence::Manual << QString();
        QTest::newRow("Ctrl+Q quit")
            << QKeyCombination(ctrl, Qt::Key_Q) << Evidence::Closed << QString();
    }
    // The keys go to the text area, which holds the focus: a key it kept for itself would never
    // reach the command.
    void commandKeys() {
        QFETCH(QKeyCombination, keys);
        QFETCH(Evidence, evidence);
        QFETCH(QString, shown);
        QFont chosen = mainWindow->textArea->font();
        // Adding to the current size makes the choice differ from it, so the later comparison
        // cannot pass on an unchanged font: from 12 points the choice is 19.
        chosen.setPointSize(chosen.pointSize() + 7);
        if (evidence == Evidence::Font)
            FontDialogSeam::queue(FontDialogSeam::Choice{chosen, kWindowTextColorNumber});
        // The watcher has to exist before the key is typed, because the modal window may open and
        // finish inside keyClick. Its step does nothing; that a window of the expected class came
        // up is the whole evidence.
        std::optional<ModalSteps> modal;
        if (evidence == Evidence::Modal)
            modal.emplace([shown](QWidget* w) { return w->inherits(qPrintable(shown)); },
                          [](QWidget*) {});
        QCOMPARE(QApplication::focusWidget(), mainWindow->textArea);
        QTest::keyClick(mainWindow->textArea, keys.key(), keys.keyboardModifiers());
        switch (evidence) {
        case Evidence::FileDialog:
            // Compared without waiting: the dialog must have been asked for by the time keyClick
            // returns. An empty list or a second dialog fails as well.
            QCOMPARE(fileDialogTitles(), QStringList{shown});
            break;
        case Evidence::Cleared:
            QCOMPARE(mainWindow->document().count(), 0);
            break;
        case Evidence::Font:
            QCOMPARE(mainWindow->textArea->font().pointSize(), chosen.pointSize());
            break;
        case Evidence::Modal:
            QTRY_VERIFY(modal->ran());
            break;
        case Evidence::Manual:
            QVERIFY(manualShownAndHidden());
            break;
        case Evidence::Closed:
            // This row leaves no visible main window, so the program is restarted for the rows
            // after it, and the return skips the checks below, which expect the window and its
            // text to be there.
            QTRY_VERIFY(!mainWindow->isVisible());
            program_->restart();
            return;
        }
        QVERIFY(mainWindow->isVisible());
        // the text area typed nothing of its own
        if (evidence != Evidence::Cleared)
            QCOMPARE(mainWindow->document().lines(), QList<QByteArray>{"text"});
    }

    // The evidence column has three forms: a name ending in "Window" is the class of a modal
    // window, "manual" stands for the help window, and anything else is a file dialog title.
    void menuLetters_data() {
        QTest::addColumn<QKeyCombination>("menuKeys");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("evidence");
        const auto alt = Qt::AltModifier;
        // Qt numbers a letter key outside Latin-1 by the Unicode value of its capital, so the cast
        // gives the key code directly: Ф is 0x0424.
        QTest::newRow("Alt+Ф, О: open") << QKeyCombination(alt, Qt::Key(u'Ф')) << "fileMenu"
                                        << "о"
                                        << "Открытие текста";
        QTest::newRow("Alt+Ф, К: save as") << QKeyCombination(alt, Qt::Key(u'Ф')) << "fileMenu"
                                           << "к"
                                           << "Сохранение текста";
        QTest::newRow("Alt+Ф, И: open cipher") << QKeyCombination(alt, Qt::Key(u'Ф')) << "fileMenu"
                                               << "и"
                                               << "Открытие шифра из файла рисунка";
        QTest::newRow("Alt+Ф, А: encrypt as") << QKeyCombination(alt, Qt::Key(u'Ф')) << "fileMenu"
                                              << "а"
                                              << "Шифрование в файл рисунка";
        // The Е here and the С below are Cyrillic letters that look like Latin ones; retyped in
        // Latin they would be other keys.
        QTest::newRow("Alt+Е, О: estimate") << QKeyCombination(alt, Qt::Key(u'Е')) << "toolsMenu"
                                            << "о"
                                            << "EstimateWindow";
        QTest::newRow("Alt+С, О: about") << QKeyCombination(alt, Qt::Key(u'С')) << "helpMenu"
                                         << "о"
                                         << "AboutWindow";
        QTest::newRow("Alt+С, Р: manual") << QKeyCombination(alt, Qt::Key(u'С')) << "helpMenu"
                                          << "р"
                                          << "manual";
    }
    void menuLetters() {
        QFETCH(QKeyCombination, menuKeys);
        QFETCH(QString, menu);
        QFETCH(QString, letter);
        QFETCH(QString, evidence);
        // the letter as a Russian layout types it
        QTest::sendKeyEvent(QTest::Click, mainWindow->textArea, menuKeys.key(),
                            QString(QChar(char16_t(menuKeys.key()))).toLower(),
                            menuKeys.keyboardModifiers());
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        // Tells the menus apart: a letter underlined in another menu would also open a popup.
        QCOMPARE(popup->objectName(), menu);
        const bool modal = evidence.endsWith(QLatin1String("Window"));
        std::optional<ModalSteps> window;
        if (modal)
            window.emplace([evidence](QWidget* w) { return w->inherits(qPrintable(evidence)); },
                           [](QWidget*) {});
        // The letter goes to the open menu. The watcher above is already in place, since the
        // chosen command may run its modal window before this call returns.
        typeText(popup, letter);
        if (modal)
            QTRY_VERIFY(window->ran());
        else if (evidence == QLatin1String("manual"))
            QVERIFY(manualShownAndHidden());
        else
            QCOMPARE(fileDialogTitles(), QStringList{evidence});
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        QCOMPARE(mainWindow->document().lines(), QList<QByteArray>{"text"});
    }

    // While a hide or an extraction runs, the key of a command whose menu item is locked starts
    // nothing, typed once or held down (the repeats a keyboard sends), as a click on it would.
    void lockedCommandKeys_data() {
        QTest::addColumn<bool>("hiding");
        QTest::newRow("hiding") << true;
        QTest::newRow("extraction") << false;
    }
    void lockedCommandKeys() {
        QFETCH(bool, hiding);
        // Takes the row's kind of lock on true and releases the same kind on false, so the two
        // calls below always match.
        auto lock = [hiding](bool on) {
            hiding ? mainWindow->lockForHiding(on) : mainWindow->lockForExtraction(on);
        };
        QStringList started;
        QList<QMetaObject::Connection> watches;
        for (QAction* action : mainWindow->findChildren<QAction*>())
            watches << connect(action, &QAction::triggered, this,
                               [&started, action] { started << action->objectName(); });
        lock(true);
        QStringList tried;
        // Only disabled actions are tried; the key of an enabled one would really run its command
        // and spoil the list of started ones.
        for (QAction* action : mainWindow->findChildren<QAction*>()) {
            if (action->isEnabled())
                continue;
            for (const QKeySequence& keys : action->shortcuts()) {
                tried << action->objectName();
                // Only the first key combination of a sequence is typed, which is the whole
                // shortcut when it has a single one, such as Ctrl+E.
                const QKeyCombination key = keys[0];
                QTest::keyClick(mainWindow->textArea, key.key(), key.keyboardModifiers());
                for (int repeat = 0; repeat < 5; ++repeat) {
                    // Follows the order of a real key press: the shortcut system is offered the
                    // repeat first (the last argument marks it as one), and only if it does not
                    // take it does the text area get a key press.
                    if (qt_sendShortcutOverrideEvent(mainWindow->textArea, 0, key.key(),
                                                     key.keyboardModifiers(), QString(), true))
                        continue;
                    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers(), QString(),
                                    true);
                    QApplication::sendEvent(mainWindow->textArea, &press);
                }
            }
        }
        // Lets pending events run while the lock is still on, so a command started late is
        // recorded too.
        QTest::qWait(0);
        lock(false);
        // The lock is released and the watches are cut before any check, because a failing check
        // returns at once. A watch left connected would write to the local list after it is gone,
        // as this object outlives the function.
        for (const QMetaObject::Connection& c : watches)
            disconnect(c);
        // Guards against an empty pass: with no locked action tried, the list of started ones
        // would be empty as well.
        QVERIFY(tried.contains(QStringLiteral("actionEncrypt")));
        QCOMPARE(started, QStringList());
        QCOMPARE(fileDialogTitles(), QStringList());
        QVERIFY(mainWindow->isVisible());
        QCOMPARE(mainWindow->document().lines(), QList<QByteArray>{"text"});
    }

    // While a modal window is open, the keys of the main window's commands belong to it and
    // start nothing behind it.
    void commandKeysInModalWindow() {
        QStringList started;
        QList<QMetaObject::Connection> watches;
        for (QAction* action : mainWindow->findChildren<QAction*>())
            watches << connect(action, &QAction::triggered, this,
                               [&started, action] { started << action->objectName(); });
        QStringList tried;
        // The second function runs while the estimate window is open and types every command's key
        // into it, Ctrl+M included, so a second estimate would show up too.
        ModalSteps estimate([](QWidget* w) { return w->inherits("EstimateWindow"); },
                            [&](QWidget* w) {
                                for (QAction* action : mainWindow->findChildren<QAction*>())
                                    for (const QKeySequence& keys : action->shortcuts()) {
                                        tried << action->objectName();
                                        QTest::keyClick(focused(w), keys[0].key(),
                                                        keys[0].keyboardModifiers());
                                    }
                                // Pending events are handled before the step ends, while the
                                // window is still open, so that a delayed trigger is not missed.
                                QTest::qWait(0);
                            });
        QTest::keyClick(mainWindow->textArea, Qt::Key_M, Qt::ControlModifier);
        QTRY_VERIFY(estimate.ran());
        QTest::qWait(0);
        for (const QMetaObject::Connection& c : watches)
            disconnect(c);
        QVERIFY(tried.contains(QStringLiteral("actionQuit")));
        // The single entry comes from the Ctrl+M typed into the text area to open the window. A
        // key that got through from inside it would add another.
        QCOMPARE(started, QStringList{"actionEstimate"});
        QCOMPARE(fileDialogTitles(), QStringList());
        // Ctrl+Q was among the keys typed, and had it reached its command the main window would be
        // closed.
        QVERIFY(mainWindow->isVisible());
        QCOMPARE(mainWindow->document().lines(), QList<QByteArray>{"text"});
    }
};

// Creates a QApplication before the test object, which the widgets used here need.
QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
