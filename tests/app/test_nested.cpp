/*
 * Exercises the program's windows while a hide or an extraction is still running, by firing user
 * commands from inside the loop that the operation pumps. A test first arms an action for a chosen
 * pump, then starts the operation; the call returns after the nested commands have run, so the
 * checks that follow see the final state. File choices, font choices and modal answers are queued
 * beforehand, because nothing can supply them once the blocking call has begun. Pictures written
 * by a hide are read back by a later extraction, which ties the two halves together.
 */
#include "app/ExtractFlow.h"
#include "app/FileDialogs.h"
#include "app/FontDialog.h"
#include "app/HideFlow.h"
#include "app/MainWindow.h"
#include "app/MainWindowParts.h"
#include "app/TextArea.h"
#include "common/MessageBox.h"
#include "common/Pump.h"
#include "dialogs/ProgressWindow.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/ShownBoxes.h"

#include <QAction>
#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <QToolButton>
#include <optional>

using Lines = QList<QByteArray>;

namespace {

// Runs `action` at the given pump of the next run (counted from 1), once.
struct PumpPlan {
    int at = 0;
    int count = 0;
    std::function<void()> action;
    // Counting restarts here, so arm after any preparatory hide, or its pumps would be counted
    // too. The hook captures this object and stays installed after the action has run, so the plan
    // must outlive the pumping.
    void arm(int pump, std::function<void()> a) {
        at = pump;
        count = 0;
        action = std::move(a);
        PumpSeam::setHook([this] {
            // The action is emptied before it is called, so pumps nested inside it, such as those
            // of a dialog it opens, cannot start it again.
            if (++count == at && action)
                std::exchange(action, nullptr)();
        });
    }
};

// Chooses a menu item or presses a toolbar button as the user would: a disabled one does
// nothing.
void press(MainWindow& window, const char* name) {
    // An object that is neither a tool button nor an action, null included, is passed over
    // silently. A press alone therefore proves nothing, and callers check its effect.
    QObject* c = window.control(name);
    if (auto* b = qobject_cast<QToolButton*>(c))
        b->click();
    else if (auto* a = qobject_cast<QAction*>(c))
        a->trigger();
}

// Chooses a locked command everywhere the user could: its menu item and its toolbar button.
void pressLocked(MainWindow& window, const char* command) {
    press(window, command);
    // Toolbar buttons are matched through their default action, so a command whose control is
    // itself a button gets just the press above.
    for (QToolButton* b : MainWindowParts(window).toolBar()->findChildren<QToolButton*>())
        if (b->defaultAction() == window.control(command))
            b->click();
}

// Needs a count of at least 1, since the last line is extended below. Lengths run from 0 to 29
// bytes, so empty lines can occur before the last one, and bytes from 33 to 255 keep spaces and
// control characters below that out.
Lines makeLines(QRandomGenerator& rng, int count) {
    Lines lines;
    for (int i = 0; i < count; ++i) {
        QByteArray l;
        const int length = rng.bounded(0, 30);
        for (int k = 0; k < length; ++k)
            l += static_cast<char>(rng.bounded(33, 256));
        lines << l;
    }
    lines.last() += 'x'; // not blank, so nothing is trimmed away
    return lines;
}

} // namespace

// Commands that run nested inside a hide or an extraction, through the real event loop.
class TestNested : public QObject {
    Q_OBJECT
    // A pump after every line: every nesting point is reached.
    FlowSeam::Guard pumpEveryLine_{0};
    // Filled by init() and emptied by cleanup(); the accessors below dereference it unchecked, so
    // they are valid only between the two.
    std::optional<ProgramWindows> program_;
    MainWindow* mainWindow() const { return program_->window(); }
    MainWindowParts parts() const { return program_->parts(); }
    QStringList modals_;
    PumpPlan plan_;

    QString picture() const { return program_->path("nest.bmp"); }

    // Replaces the document's text, then hides it in the test picture. The file choice and the
    // password answer must be queued before the last call, which runs the whole operation.
    void hide(const Lines& lines, const QString& password) {
        mainWindow()->document().setLines(lines, true);
        FileDialogSeam::queue(picture());
        answerNextModal(this, &modals_, password);
        mainWindow()->hideInPictureAs();
    }
    void extract(const QString& password) {
        mainWindow()->document().setModified(false);
        FileDialogSeam::queue(picture());
        answerNextModal(this, &modals_, password);
        mainWindow()->openPicture();
    }

private slots:
    // Each test starts the program afresh in a start-up folder of its own.
    void init() {
        // Must come first, because picture() takes its path from the program.
        program_.emplace();
        QVERIFY(writeWhole(picture(), pictureBytes(20000)));
        modals_.clear();
    }
    void cleanup() { program_.reset(); }

    void newStopsAnExtraction() {
        const Lines text = {"one", "two", "three", "four", "five", "six"};
        hide(text, "pw");
        // Drops what the hide produced, so the two events counted below belong to the extraction.
        MessageSeam::takeEvents();
        // Six lines were hidden, so the third pump lands in the middle of the extraction, with
        // some text still to come.
        plan_.arm(3, [this] { press(*mainWindow(), "newButton"); });
        extract("pw");
        const auto events = MessageSeam::takeEvents();
        QCOMPARE(events.size(), 2); // the beep before the password dialog, the stop's beep
        QCOMPARE(events[1].type, MessageSeam::Event::SoundPlayed);
        QCOMPARE(events[1].sound, Sound::Beep);
        // Lines extracted before the stop must be gone as well, not just the remaining ones.
        QCOMPARE(mainWindow()->document().count(), 0);
        QVERIFY(!mainWindow()->document().modified());
        QVERIFY(mainWindow()->pictureFileName().isEmpty());
        QVERIFY(parts().fileDialog(FileDialog::SavePicture).fileName().isEmpty());
        QCOMPARE(mainWindow()->windowTitle(), QStringLiteral("Зорвел: безымянный"));
        checkIdle(*mainWindow());
    }

    void closingStopsAnExtractionAndWritesTheSettings() {
        hide({"a", "b", "c", "d"}, "pw");
        QDir::setCurrent(QDir::tempPath()); // the dialogs moved elsewhere
        plan_.arm(2, [this] { mainWindow()->close(); });
        extract("pw");
        QVERIFY(!mainWindow()->isVisible());
        // The current folder was changed above, so this shows that the settings go to the start-up
        // folder and not to wherever the process stands.
        QVERIFY(QFile::exists(program_->path("private.ini")));
        QVERIFY(mainWindow()->extractionStop().requested());
        QCOMPARE(mainWindow()->document().count(), 0);
        QVERIFY(!parts().progressWindow().isVisible());
    }

    void windowsOpenAndCloseDuringAnExtraction() {
        const Lines text = {"1", "2", "3", "4", "5", "6", "7", "8"};
        hide(text, "pw");
        plan_.arm(2, [this] {
            QVERIFY(!mainWindow()->controlEnabled(
                "actionEstimate")); // the estimate is locked meanwhile
            // The press on the disabled command comes before an answer is queued, so that answer
            // is left for the About window. The list of modals checked at the end confirms that no
            // estimate opened.
            press(*mainWindow(), "actionEstimate");
            answerNextModal(this, &modals_);
            press(*mainWindow(), "actionAbout");
            QFont f("Courier New");
            f.setPointSize(12);
            FontDialogSeam::queue(FontDialogSeam::Choice{f, 255});
            press(*mainWindow(), "fontButton");
        });
        // Forgets the hide's password dialog, leaving the names seen from the extraction on.
        modals_.clear();
        extract("pw");
        QCOMPARE(modals_, (QStringList{"ExtractPasswordDialog", "AboutWindow"}));
        QCOMPARE(mainWindow()->document().lines(), text);
        QCOMPARE(parts().textArea()->font().pointSize(), 12);
        QCOMPARE(takeBoxes().last().text, QStringLiteral("Дешифрование завершено."));
        checkIdle(*mainWindow());
    }

    void duringAHide() {
        const Lines text = {"alpha", "beta", "gamma", "delta", "epsilon"};
        const QByteArray before = readWhole(picture());
        plan_.arm(2, [this] {
            // every control of the lock is inert
            const int count = mainWindow()->document().count();
            for (const char* name : kHidingLock) {
                QVERIFY2(!mainWindow()->controlEnabled(name), name);
                pressLocked(*mainWindow(), name);
            }
            // An unchanged line count shows that none of the locked commands touched the text.
            QCOMPARE(mainWindow()->document().count(), count);
            QVERIFY(mainWindow()->isVisible());
            // closing is refused with the progress window in front
            takeBoxes();
            QVERIFY(!mainWindow()->close());
            const auto boxes = takeBoxes();
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, QStringLiteral("Следует дождаться завершения записи."));
            QVERIFY(parts().progressWindow().isVisible());
            QVERIFY(!QFile::exists(program_->path("private.ini")));
            // the estimate measures the text as it is now; the hide keeps its own copy
            mainWindow()->document().add("typed meanwhile");
            answerNextModal(this, &modals_);
            press(*mainWindow(), "estimateButton");
            FontDialogSeam::queue(std::nullopt);
            press(*mainWindow(), "actionFont");
        });
        hide(text, "pw");
        QVERIFY(modals_.contains("EstimateWindow"));
        QVERIFY(readWhole(picture()) != before);
        checkIdle(*mainWindow());
        // Emptied first, so that the matching text at the end can only have come out of the
        // picture.
        mainWindow()->document().clear();
        extract("pw");
        QCOMPARE(mainWindow()->document().lines(), text);
    }

    // A seeded random run of hides and extractions with nested commands; a failure prints
    // the seed, and ZORVEL_SEED replays it.
    void randomSequence() {
        const quint32 seed = qEnvironmentVariableIsSet("ZORVEL_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("ZORVEL_SEED"))
                                 : 20261222u;
        QRandomGenerator rng(seed);
        Lines hidden;
        QString password;
        int runs = 0;
        for (int round = 0; round < 30; ++round) {
            const QByteArray context =
                "seed " + QByteArray::number(seed) + " round " + QByteArray::number(round);
            const bool canExtract = !hidden.isEmpty();
            // The first round hides without drawing a number, as there is nothing to extract yet.
            // Each generated text has at least one line, so later rounds choose between the two
            // evenly.
            if (!canExtract || rng.bounded(2) == 0) {
                const Lines text = makeLines(rng, rng.bounded(1, 25));
                const QString pw = QString::number(rng.bounded(1000000));
                // The upper bound is exclusive: a text of 5 lines gives pumps 1 to 6, reaching one
                // past the line count.
                const int at = rng.bounded(1, int(text.size()) + 2);
                const int what = rng.bounded(4);
                plan_.arm(at, [&, what] {
                    switch (what) {
                    case 0:
                        QVERIFY(!mainWindow()->close());
                        break;
                    case 1:
                        answerNextModal(this, nullptr);
                        press(*mainWindow(), "actionEstimate");
                        break;
                    case 2:
                        mainWindow()->document().add("typed"); // not in the record
                        break;
                    default:
                        // The commands are inert during a hide, so pressing them must leave the
                        // text comparison below true.
                        for (const char* name : kHidingLock)
                            pressLocked(*mainWindow(), name);
                    }
                });
                hide(text, pw);
                hidden = text;
                password = pw;
                // the record holds the text as it was when the hide began
                QVERIFY2(mainWindow()->document().lines().mid(0, text.size()) == text, context);
            } else {
                const bool stop = rng.bounded(3) == 0;
                // For 5 hidden lines this gives 1 to 5, so the command lands while lines are still
                // being handled, which the stop checks below depend on.
                const int at = rng.bounded(1, int(hidden.size()) + 1);
                const QByteArray before = readWhole(picture());
                plan_.arm(at, [&, stop] {
                    if (stop) {
                        press(*mainWindow(), "actionNew");
                    } else {
                        answerNextModal(this, nullptr);
                        press(*mainWindow(), "actionAbout");
                    }
                });
                extract(password);
                QVERIFY2(readWhole(picture()) == before, context); // only read
                if (stop) {
                    // A stop at any pump must leave an empty, unnamed document, never a partial
                    // text.
                    QVERIFY2(mainWindow()->document().count() == 0, context);
                    QVERIFY2(mainWindow()->pictureFileName().isEmpty(), context);
                } else {
                    QVERIFY2(mainWindow()->document().lines() == hidden, context);
                    QVERIFY2(mainWindow()->pictureFileName() == picture(), context);
                }
                QVERIFY2(!mainWindow()->document().modified(), context);
            }
            ++runs;
            checkIdle(*mainWindow());
            MessageSeam::takeEvents();
        }
        QCOMPARE(runs, 30);
    }
};

// Supplies main(), which creates the application object and runs each test slot between init() and
// cleanup().
QTEST_MAIN(TestNested)
#include "test_nested.moc"
