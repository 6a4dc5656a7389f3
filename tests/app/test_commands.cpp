/*
 * Runs the main window's commands from start to finish and checks what each one leaves behind: the
 * document's lines and modified flag, the files on disk, the current text and picture names, the
 * caption and the boxes shown. A command blocks in its dialogs until it is done, so a test first
 * queues the answers for message boxes and file dialogs, arms a handler for the password dialog,
 * and calls the command last. One ProgramWindows is shared by the whole run, and init() resets it
 * before each test and data row. Pictures are often prepared or read back through the codec
 * functions directly, so that the window's work is checked against something other than itself.
 */
#include "app/ExtractFlow.h"
#include "app/FileDialogs.h"
#include "app/HideFlow.h"
#include "app/MainWindow.h"
#include "app/MainWindowParts.h"
#include "codec/Carrier.h"
#include "codec/Record.h"
#include "codec/SealedRecord.h"
#include "codec/texts/Texts.h"
#include "common/FileName.h"
#include "common/MessageBox.h"
#include "common/Password.h"
#include "common/Win1251.h"
#include "dialogs/EstimateWindow.h"
#include "dialogs/FormParts.h"
#include "dialogs/HidePasswordDialog.h"
#include "dialogs/ProgressWindow.h"
#include "tests/support/CarrierFixtures.h"
#include "tests/support/Drive.h"
#include "tests/support/Files.h"
#include "tests/support/ImageMagick.h"
#include "tests/support/Noise.h"
#include "tests/support/PicturePixels.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/SmallDisk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSemaphore>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <memory>
#include <optional>

using Lines = QList<QByteArray>;

namespace {

// The document's lines are byte arrays in Windows-1251, while the literals here are UTF-8, so
// Cyrillic text has to pass through this before it is set or compared. ASCII has the same bytes in
// both encodings and is written without it.
QByteArray u(const char* utf8) {
    return toWin1251(QString::fromUtf8(utf8));
}

// The next real message box answered with the button labelled `button`, its text kept; with
// `then`, the box that follows it closed with Enter, its text kept too.
struct RealQuestion {
    // Arms the steps at once, so the object must be built before the command that brings up the
    // box and must live until that command returns. The lambdas keep `this`, so it must stay where
    // it was built and not be copied or moved elsewhere.
    RealQuestion(const QString& button, bool then)
        : answer([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                 [this, button](QWidget* w) {
                     // The text is stored before the click, because the filter of the following
                     // box compares against it to tell the two boxes apart.
                     question = qobject_cast<QMessageBox*>(w)->text();
                     // Labels are compared with their mnemonic mark, so callers pass "&Yes" or
                     // "&No" and not the bare word. A label that no button carries clicks nothing,
                     // and the box is then not answered here.
                     for (auto* b : w->findChildren<QAbstractButton*>())
                         if (b->text() == button)
                             QTest::mouseClick(b, Qt::LeftButton);
                 }) {
        // Armed on request, for an answer that lets the command go on to a result box. After a
        // refusal no second box is expected, so callers pass the same flag that says whether
        // something gets written.
        if (then)
            next.emplace(
                [this](QWidget* w) {
                    auto* box = qobject_cast<QMessageBox*>(w);
                    // The first box can still be the active modal window just after its button was
                    // clicked. Asking for a finished first answer and a different text keeps Enter
                    // from going to the question itself and its text from being taken for the
                    // result.
                    return box && answer.ran() && box->text() != question;
                },
                [this](QWidget* w) {
                    result = qobject_cast<QMessageBox*>(w)->text();
                    QTest::keyClick(w, Qt::Key_Return);
                });
    }
    QString question;
    QString result;
    // Declared after `question` and `result`, which the steps write into: members are built in
    // order of declaration and destroyed in reverse, so both strings exist for as long as the
    // steps do.
    ModalSteps answer;
    std::optional<ModalSteps> next;
};

} // namespace

// The commands of the menu and the toolbar, driven through the message box and file dialog
// seams and the real password dialogs.
class TestCommands : public QObject {
    Q_OBJECT
    std::optional<ProgramWindows> program_;
    MainWindow* mainWindow() const { return program_->window(); }
    MainWindowParts parts() const { return program_->parts(); }
    QStringList passwordDialogs_; // which password dialog came up, in order

    // Gives the full path of a name inside the test folder. The name is UTF-8, so a QString has to
    // go through toUtf8() first, as the cover tests do.
    QString path(const char* name) const { return program_->path(QString::fromUtf8(name)); }
    Document& doc() { return mainWindow()->document(); }

    // Only arms the answer, so it goes before the command: once the command is in its modal
    // dialog, no further line of the test runs. With `accept` false the window is closed without a
    // password. In both cases the class name of the window is added to passwordDialogs_.
    void answerPassword(const QString& password, bool accept = true) {
        answerNextModal(this, &passwordDialogs_, password, accept);
    }

    // The modified flag is set last, so it holds what the caller asked for whatever setLines did
    // to it. It matters for what comes next: a modified text makes "Создать" and opening ask about
    // saving first, so tests that are not about that question pass false.
    void setText(const Lines& lines, bool modified = true) {
        doc().setLines(lines, true);
        doc().setModified(modified);
    }

    // Hides `lines` into a new picture of `size` bytes through "Шифровать как...".
    QString hideInto(const char* name, const Lines& lines, const QString& password,
                     int size = 4000) {
        const QString picture = path(name);
        // QVERIFY returns from its function without a value, which would not compile in one that
        // returns a QString, so it sits in a lambda of its own. A failure is still recorded for
        // the test, but the lines below it run on.
        [&] { QVERIFY(writeWhole(picture, pictureBytes(size))); }();
        setText(lines);
        FileDialogSeam::queue(picture);
        answerPassword(password);
        mainWindow()->hideInPictureAs();
        return picture;
    }

private slots:
    void initTestCase() { program_.emplace(); }
    void cleanupTestCase() { program_.reset(); }
    void init() {
        program_->reset(); // any dialog not planned for is cancelled
        // init() runs before each data row as well, so the names collected here belong to the
        // current row alone.
        passwordDialogs_.clear();
    }

    // A sealed text's key derivation runs with the progress window up, and "Создать" or
    // closing ends the wait at once: the window does not wait for the derivation, which goes
    // on to its end by itself and whose result is dropped. The derivation is held by the test
    // (FlowSeam) for as long as it needs.
    void derivationEndsAtOnce_data() {
        QTest::addColumn<bool>("closing");
        QTest::newRow("Создать") << false;
        QTest::newRow("closing") << true;
    }
    void derivationEndsAtOnce() {
        QFETCH(bool, closing);
        // The costs are passes and memory in KiB, so this is one pass over 8 KiB in place of the
        // real derivation's cost. The guard keeps them in force to the end of the test function.
        SealingSeam::Guard cheap(KeyCosts{1, 8});
        const QString picture = path("held.bmp");
        QVERIFY(writeWhole(picture, pictureBytes(8000)));
        QCOMPARE(hideSealedText(picture, "password", {"the secret"}).hide.result, CodecResult::Ok);
        // Unmodified, so that neither "Создать" nor closing stops to ask about saving while the
        // derivation is held.
        setText({"mine"}, false);
        // `entered` is atomic because the derivation sets it from its own thread while the poll
        // reads it. `released` is a plain bool, since it is written and read on the window's
        // thread alone.
        struct Gate {
            QSemaphore open;
            std::atomic<bool> entered = false;
            bool released = false; // by a window that went on waiting
        };
        // Shared ownership, because the derivation may still be leaving the hold after this
        // function has returned. The hold and the delayed release each keep their own reference to
        // the gate.
        const auto gate = std::make_shared<Gate>();
        // Tells the poll that the derivation has begun, then blocks it until the semaphore gets a
        // permit. The derivation therefore cannot finish by itself before the test has acted.
        FlowSeam::setOpeningHold([gate] {
            gate->entered = true;
            gate->open.acquire();
        });
        bool progressShown = false;
        QTimer poll;
        poll.setInterval(5);
        // Fires from the events handled while openPicture() waits, which makes it the way to act
        // in the middle of that call. It does nothing until the derivation is inside the hold, so
        // the click or the closing cannot come too early.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!gate->entered)
                return;
            // Stopped before anything else: the click or the closing may handle events too, and a
            // running timer could then enter this slot a second time.
            poll.stop();
            progressShown = parts().progressWindow().isVisible();
            if (closing)
                mainWindow()->close();
            else
                QTest::mouseClick(parts().button("newButton"), Qt::LeftButton);
            // A window that still waits pumps again, and lets the derivation end here rather
            // than hang.
            QTimer::singleShot(0, [gate] {
                gate->released = true;
                gate->open.release();
            });
        });
        poll.start();
        FileDialogSeam::queue(picture);
        answerPassword(QStringLiteral("password"));
        mainWindow()->openPicture(); // back while the derivation is still held
        // Has to be read right after openPicture() returns and before more events are handled. The
        // delayed release is still pending at this point if the window stopped waiting; one more
        // turn of the event loop would set `released` and make a prompt return look like a late
        // one.
        const bool stillHeld = !gate->released;
        // Lets the held derivation run to its end. If the delayed release fires later, it adds a
        // second permit that nothing waits for.
        if (stillHeld)
            gate->open.release();
        // Cleared ahead of the checks, because a failing QVERIFY returns at once and would leave
        // the hold in place for the tests that follow.
        FlowSeam::clear();
        QVERIFY(stillHeld);
        QVERIFY(progressShown);
        QVERIFY(!parts().progressWindow().isVisible());
        QCOMPARE(mainWindow()->isVisible(), !closing);
        QCOMPARE(doc().count(), closing ? 1 : 0); // "Создать" emptied it; nothing was shown
        QVERIFY(mainWindow()->pictureFileName().isEmpty());
        QVERIFY(mainWindow()->pictureKey().isEmpty());
        // The dropped result must not announce itself either: none of the boxes may be the one
        // that reports a sealed text as extracted.
        for (const Box& box : takeBoxes())
            QVERIFY2(box.text != Texts::extractedSealed(), qPrintable(box.text));
        // The main window was closed in this row, so the program is started again for the rows and
        // tests that follow, and the idle check, which needs the open window, is left out.
        if (closing) {
            program_->restart();
            return;
        }
        checkIdle(*mainWindow());
    }

    // A picture whose sealed text asks more than a reading spends: refused in the window too,
    // with its costs named, and the text area keeps what it had.
    void tooCostlyInTheWindow() {
        SealingSeam::Guard cheap(KeyCosts{1, 8});
        const QString picture = path("costly.bmp");
        QVERIFY(writeWhole(picture, pictureBytes(8000)));
        // The text is sealed at the cheap costs, and then the costs stated in the carrier are
        // replaced, so the test itself never derives at the high ones. 4096 * 1024 KiB is 4096
        // MiB, which with 4 passes gives the wording "4 прохода по 4096 МиБ" expected in the box
        // below.
        const QList<QByteArray> carrier = CarrierFixtures::withCosts(
            sealText({"the secret"}, "password").carrier, KeyCosts{4, 4096 * 1024});
        QCOMPARE(hideLines(picture, carrierRecordKey(), carrier).result, CodecResult::Ok);
        setText({"mine"}, false);
        FileDialogSeam::queue(picture);
        answerPassword(QStringLiteral("password"));
        mainWindow()->openPicture();
        const Boxes boxes = takeBoxes();
        // Exactly one box: the refusal comes after the password, with no second message and no
        // offer to go on.
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.contains(QStringLiteral("4 прохода по 4096 МиБ памяти")),
                 qPrintable(boxes[0].text));
        QCOMPARE(doc().lines(), Lines{"mine"});
        QVERIFY(mainWindow()->pictureFileName().isEmpty());
        checkIdle(*mainWindow());
    }

    void newCommand_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<bool>("saved");
        QTest::newRow("yes saves, then clears") << int(MsgResult::Yes) << true << true;
        QTest::newRow("no drops the text") << int(MsgResult::No) << true << false;
        QTest::newRow("cancel changes nothing") << int(MsgResult::Cancel) << false << false;
    }
    // The three answers run the same steps and differ in two results: whether text and picture
    // name are dropped, and whether the file gets written. "Yes" must do both, in that order,
    // since a text cleared first would leave nothing to save.
    void newCommand() {
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        QFETCH(bool, saved);
        const QString file = path("new-yes.txt");
        // The "yes" row writes this file and comes first. Left in place, it would make the rows
        // that expect no file fail, and a repeated save would meet the question about replacing
        // it.
        QFile::remove(file);
        setText({"abc"});
        // A name is enough here, and the picture need not exist. It is set so that the check below
        // can see "Создать" forget the current picture and a cancel keep it.
        mainWindow()->setCurrentPicture(path("some.bmp"));
        MessageSeam::queue(MsgResult(answer));
        FileDialogSeam::queue(file);
        mainWindow()->newText();
        const Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("В текст были внесены изменения. Сохранить его?"));
        QCOMPARE(boxes[0].kind, MsgKind::Confirmation);
        QCOMPARE(boxes[0].buttons, MsgButtons::YesNoCancel);
        QCOMPARE(doc().count(), cleared ? 0 : 1);
        QCOMPARE(mainWindow()->pictureFileName().isEmpty(), cleared);
        QCOMPARE(QFile::exists(file), saved);
        // Each line is written with CR LF after it, the last one included, so the single line
        // "abc" gives five bytes.
        if (saved)
            QCOMPARE(readWhole(file), QByteArray("abc\r\n"));
        // Holds for the "yes" row too: the text was saved under a name, but the new empty text
        // that replaces it does not inherit that name.
        QCOMPARE(mainWindow()->windowTitle(), QStringLiteral("Зорвел: безымянный"));
        QVERIFY(mainWindow()->textFileName().isEmpty());
    }

    // Yes, then the Save As dialog is cancelled or the overwrite declined: the text stays.
    void saveDeclinedInsideTheQuestionKeepsTheText() {
        setText({"keep me"});
        MessageSeam::queue(MsgResult::Yes);
        FileDialogSeam::queue(QString()); // Save As cancelled
        mainWindow()->newText();
        QCOMPARE(doc().lines(), Lines{"keep me"});
        QVERIFY(doc().modified());

        // The same rule through another command and one step deeper: the save is agreed to, a name
        // is chosen, and then replacing the existing file is declined. Opening must then stop as
        // well, or the unsaved text would be lost.
        const QString existing = path("existing.txt");
        QVERIFY(writeWhole(existing, "old"));
        MessageSeam::queue(MsgResult::Yes); // save?
        MessageSeam::queue(MsgResult::No);  // replace it?
        FileDialogSeam::queue(existing);
        mainWindow()->openText();
        QCOMPARE(doc().lines(), Lines{"keep me"});
        QCOMPARE(readWhole(existing), QByteArray("old"));
        // One box from "Создать" above, where Save As was cancelled, and two from opening: the
        // save question and the replace question.
        QCOMPARE(takeBoxes().size(), 3);
    }

    void openMissingFileChangesNothing() {
        setText({"x"}, false);
        // The text gets a name and a matching caption first, so that the checks at the end can
        // tell "unchanged" from "reset to untitled".
        mainWindow()->setTextFileName(path("current.txt"));
        mainWindow()->updateCaption();
        FileDialogSeam::queue(path("no such file.txt"));
        mainWindow()->openText();
        // Takes the events and not just the boxes, because the warning sound counts as an event of
        // its own here and has to come before the error box.
        const auto events = MessageSeam::takeEvents();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].sound, Sound::Warning);
        QCOMPARE(events[1].kind, MsgKind::Error);
        QCOMPARE(events[1].text, QStringLiteral("Выбранный файл не найден."));
        QCOMPARE(doc().lines(), Lines{"x"});
        QCOMPARE(mainWindow()->textFileName(), path("current.txt"));
        QCOMPARE(mainWindow()->windowTitle(), QStringLiteral("Зорвел: ") + path("current.txt"));
    }

    // The file has lone LFs, an empty line in the middle and no line end after the last line.
    // Reading must give four lines with the empty one kept, and saving must give CR LF throughout,
    // also after the line that had no end before.
    void openLfFileAndSaveBackWithCrLf() {
        const QString file = path("lf.txt");
        QVERIFY(writeWhole(file, u("первая\nвторая\n\nчетвертая")));
        // Set before the text file is opened, so that the check below proves that opening a text
        // forgets the current picture. Otherwise "Шифровать" could offer to write the new text
        // into a picture that belonged to the old one.
        mainWindow()->setCurrentPicture(path("pic.bmp"));
        FileDialogSeam::queue(file);
        mainWindow()->openText();
        QCOMPARE(doc().lines(), (Lines{u("первая"), u("вторая"), "", u("четвертая")}));
        QVERIFY(!doc().modified());
        QCOMPARE(mainWindow()->textFileName(), file);
        QVERIFY(mainWindow()->pictureFileName().isEmpty());
        QCOMPARE(parts().fileDialog(FileDialog::SaveText).fileName(), file);
        QCOMPARE(mainWindow()->windowTitle(), QStringLiteral("Зорвел: ") + file);
        QCOMPARE(QDir::currentPath(), program_->path());

        doc().add("x"); // an edit
        mainWindow()->saveText();
        QVERIFY(takeBoxes().isEmpty()); // saved over the current file, no question
        QCOMPARE(readWhole(file), u("первая\r\nвторая\r\n\r\nчетвертая\r\nx\r\n"));
        QVERIFY(!doc().modified());
    }

    // Two rounds over the same state. The "No" has to leave the file, the missing text name and
    // the modified flag as they were, which is what makes the second round, answered "Yes", a fair
    // repeat of the first.
    void saveAsOntoAnExistingFileAsks() {
        const QString file = path("there.txt");
        QVERIFY(writeWhole(file, "old"));
        setText({"new"});
        MessageSeam::queue(MsgResult::No);
        FileDialogSeam::queue(file);
        mainWindow()->saveTextAs();
        Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text,
                 QStringLiteral("Файл \"%1\" уже существует. Заменить его?").arg(file));
        QCOMPARE(boxes[0].kind, MsgKind::Warning);
        QCOMPARE(readWhole(file), QByteArray("old"));
        QVERIFY(mainWindow()->textFileName().isEmpty());
        QVERIFY(doc().modified());

        MessageSeam::queue(MsgResult::Yes);
        FileDialogSeam::queue(file);
        mainWindow()->saveTextAs();
        QCOMPARE(readWhole(file), QByteArray("new\r\n"));
        QCOMPARE(mainWindow()->textFileName(), file);
        QCOMPARE(mainWindow()->windowTitle(), QStringLiteral("Зорвел: ") + file);
        QVERIFY(!doc().modified());
    }

    void blankTextIsRefused_data() {
        QTest::addColumn<bool>("withPicture");
        QTest::newRow("hide as") << false;
        QTest::newRow("hide with a current picture") << true;
    }
    // With a current picture the command would ask about writing into it, and without one it would
    // open the picture dialog. Both rows expect the refusal alone, so the check for a blank text
    // must come before either path.
    void blankTextIsRefused() {
        QFETCH(bool, withPicture);
        if (withPicture)
            mainWindow()->setCurrentPicture(path("whatever.bmp"));
        // Spaces, a tab and an empty line all count as blank. The three lines are removed, which
        // leaves a count of 0 and turns the modified flag from false to true.
        setText({"  ", "\t", ""}, false);
        mainWindow()->hideInPicture();
        const Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("А что, собственно, ты собираешься записывать?"));
        QCOMPARE(doc().count(), 0);
        QVERIFY(doc().modified()); // the blank lines were removed
        QVERIFY(FileDialogSeam::takeUses().isEmpty());
    }

    void hideWithoutPictureIsHideAs() {
        setText({"text"});
        mainWindow()->hideInPicture(); // the picture dialog comes up and is cancelled
        const auto uses = FileDialogSeam::takeUses();
        QCOMPARE(uses.size(), 1);
        QCOMPARE(uses[0].title, QStringLiteral("Шифрование в файл рисунка"));
        QVERIFY(takeBoxes().isEmpty());
    }

    // "No" to the current picture does not end the command but leads on to the choice of a
    // picture, with the current one preset. Closing the password dialog then ends it, and the
    // picture must still have its first bytes.
    void hideAnsweredNoAsksForPictureAndPassword() {
        const QString picture = path("current.bmp");
        QVERIFY(writeWhole(picture, pictureBytes(3000)));
        mainWindow()->setCurrentPicture(picture);
        setText({"text"});
        MessageSeam::queue(MsgResult::No);
        FileDialogSeam::queue(picture);
        answerPassword(QString(), false);
        mainWindow()->hideInPicture();
        const Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("Записать в \"%1\"?").arg(picture));
        const auto uses = FileDialogSeam::takeUses();
        QCOMPARE(uses.size(), 1);
        QCOMPARE(uses[0].presetName, picture);
        QCOMPARE(passwordDialogs_, QStringList{"HidePasswordDialog"});
        QCOMPARE(readWhole(picture), pictureBytes(3000));
    }

    // A palette picture that ImageMagick wrote: the real question box comes up before anything
    // is written, names the harm, and only its Yes lets the hide go on.
    void formatQuestionInTheRealBox_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("written");
        QTest::newRow("No") << "&No" << false;
        QTest::newRow("Yes") << "&Yes" << true;
    }
    void formatQuestionInTheRealBox() {
        QFETCH(QString, button);
        QFETCH(bool, written);
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed (packaging/debian-packages.txt)");
        const QString picture = path("palette.bmp");
        QString error;
        QVERIFY2(makePicture("palette 8", picture, &error), qPrintable(error));
        // Kept for comparison, since ImageMagick made this picture and its bytes cannot be
        // computed again as those of pictureBytes() can.
        const QByteArray before = readWhole(picture);
        Lines text;
        for (int i = 0; i < 40; ++i)
            text << QByteArray(50, char('a' + i % 26));
        setText(text);
        // Switches the message seam off so that a real QMessageBox comes up. enable() switches it
        // back on right after the command and before the first check, because a failing check
        // returns at once and later tests would then meet real boxes.
        MessageSeam::clear();
        // After a yes, the result comes up in a box of its own.
        RealQuestion asked(button, written);
        FileDialogSeam::queue(picture);
        answerPassword(QStringLiteral("pw"));
        mainWindow()->hideInPictureAs();
        MessageSeam::enable();
        QVERIFY(asked.answer.ran());
        QVERIFY(!asked.answer.leftOpen());
        QCOMPARE(asked.question,
                 QStringLiteral("Точки этой картинки - номера цветов палитры (8 бит на "
                                "точку), и шифрование изменит эти номера: точки станут "
                                "совсем других цветов.\nВсе равно продолжать? \"В копию BMP...\" "
                                "запишет текст в новую картинку BMP из ее точек, а эта картинка "
                                "останется как есть."));
        // Expected in both rows: a "No" to the question stops the writing, but the picture that
        // was chosen stays the current one.
        QCOMPARE(mainWindow()->pictureFileName(), picture);
        QCOMPARE(readWhole(picture) != before, written);
        if (written)
            QCOMPARE(asked.result,
                     QStringLiteral("Шифрование успешно завершено. Замещение бит: 1"));
        checkIdle(*mainWindow());
    }

    void emptyPasswordHidesWithTheDefaultKeyAndReadsBack() {
        const Lines text{u("Тайна"), "", "line three"};
        const QString picture = hideInto("empty-pw.bmp", text, QString());
        // An empty password is not an empty key: the window keeps a key of one byte, kDefaultKey,
        // which is then used for the picture like a typed one.
        QCOMPARE(mainWindow()->pictureKey(), QByteArray(1, kDefaultKey));
        QCOMPARE(mainWindow()->pictureFileName(), picture);
        Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.last().text,
                 QStringLiteral("Шифрование успешно завершено. Замещение бит: 1"));
        QVERIFY(readWhole(picture) != pictureBytes(4000));

        // Emptied first, so that the lines compared below can only have come out of the picture.
        doc().clear();
        // The wrong key is planted on purpose. An empty password typed for reading has to give the
        // built-in key again; if the window fell back on the key it still holds, the text would
        // not come back.
        mainWindow()->setCurrentPicture(picture, "something else"); // a key left by an earlier hide
        FileDialogSeam::queue(picture);
        answerPassword(QString());
        mainWindow()->openPicture();
        QCOMPARE(passwordDialogs_, (QStringList{"HidePasswordDialog", "ExtractPasswordDialog"}));
        QCOMPARE(doc().lines(), text);
        QVERIFY(!doc().modified());
        QCOMPARE(mainWindow()->pictureFileName(), picture);
        QCOMPARE(parts().fileDialog(FileDialog::SavePicture).fileName(), picture);
        QCOMPARE(mainWindow()->windowTitle(), QStringLiteral("Зорвел: безымянный"));
        QCOMPARE(takeBoxes().last().text, QStringLiteral("Дешифрование завершено."));
    }

    // A cover of each kind the window takes, made by ImageMagick from one source: `recipe`
    // is what goes between the source and the output ("JPEG turned" is a JPEG whose EXIF
    // orientation turns it a quarter).
    bool makeCover(const QStringList& recipe, const QString& to, QString* error) {
        // The source is made once and used again by later rows that find it in the folder. The
        // cover itself is written anew on each call, since its recipe differs.
        const QString source = path("cover-source.png");
        if (!QFile::exists(source) && !makePicture("PNG", source, error))
            return false;
        // A marker and not an argument for convert, so it is caught before the arguments are put
        // together. convert writes an ordinary JPEG, and the orientation is then put into its
        // bytes; the value 6 stands for a quarter turn in EXIF.
        if (recipe.constFirst() == QLatin1String("JPEG turned")) {
            const QString plain = path("plain.jpg");
            return convert({source, "-quality", "90", "JPEG:" + plain}, error) &&
                   writeWhole(to, withOrientation(readWhole(plain), 6));
        }
        // The last part of a recipe is a format prefix that is joined to the output path and
        // decides the format whatever the extension says. {"-depth", "16", "PNG48:"} becomes:
        // source -depth 16 PNG48:<to>. A recipe of one part, such as {"GIF:"}, adds no options; an
        // empty recipe is not allowed.
        QStringList args = {source};
        args += recipe.mid(0, recipe.size() - 1);
        args += recipe.constLast() + to;
        return convert(args, error);
    }

    // The last argument has the sealing box clicked in the dialog. A click toggles, so the box
    // must be off when the dialog opens; the tests call newText() beforehand because a sealed text
    // left in the window would open it already checked.
    void answerPasswordSealed(bool sealed) {
        if (sealed)
            answerNextModal(this, &passwordDialogs_, QStringLiteral("password"), true, true);
        else
            answerPassword(QStringLiteral("password"));
    }

    // 40 lines of 50 equal letters, 2000 characters in all. The letter moves on with each line,
    // from a to z and then from a to n, so lines that are lost or swapped show in a comparison.
    static Lines coverText() {
        Lines text;
        for (int i = 0; i < 40; ++i)
            text << QByteArray(50, char('a' + i % 26));
        return text;
    }

    // "Шифровать как..." into a picture that a hide in place would spoil, or that cannot
    // carry a record at all, through the real question: its copy answer (the third button,
    // or a JPEG's yes) writes a new BMP of the picture's pixels under the name the save
    // dialog gives (preset from the cover's), the cover stays as it was, and "Открыть шифр"
    // reads the copy back; an ordinary text and a sealed one.
    void copyThroughTheRealBox_data() {
        QTest::addColumn<QStringList>("recipe");
        QTest::addColumn<QString>("cover");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("sealed");
        const QString copyButton = QStringLiteral("В &копию BMP...");
        // Each of the six recipes gives an ordinary and a sealed row, twelve in all. Covers that
        // are BMP already are answered with the third button, the other formats with "Yes",
        // because the question they bring up is a different one.
        for (const bool sealed : {false, true}) {
            const char* how = sealed ? "sealed" : "ordinary";
            QTest::addRow("palette BMP, the copy button, %s", how)
                << QStringList{"-colors", "200", "-compress", "None", "BMP3:"} << "palette.bmp"
                << copyButton << sealed;
            QTest::addRow("RLE BMP, the copy button, %s", how)
                << QStringList{"-colors", "200", "-compress", "RLE", "BMP3:"} << "rle.bmp"
                << copyButton << sealed;
            QTest::addRow("alpha BMP, the copy button, %s", how)
                << QStringList{"-alpha", "set", "-channel", "A", "-evaluate", "set", "60%", "BMP:"}
                << "alpha.bmp" << copyButton << sealed;
            QTest::addRow("JPEG turned by EXIF, yes, %s", how)
                << QStringList{"JPEG turned"} << "photo.jpg"
                << "&Yes" << sealed;
            QTest::addRow("WebP, yes, %s", how)
                << QStringList{"-quality", "80", "WEBP:"} << "photo.webp"
                << "&Yes" << sealed;
            QTest::addRow("GIF, yes, %s", how) << QStringList{"GIF:"} << "photo.gif"
                                               << "&Yes" << sealed;
        }
    }
    void copyThroughTheRealBox() {
        QFETCH(QStringList, recipe);
        QFETCH(QString, cover);
        QFETCH(QString, button);
        QFETCH(bool, sealed);
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed (packaging/debian-packages.txt)");
        SealingSeam::Guard cheap(KeyCosts{1, 8});
        const QString picture = path(cover.toUtf8().constData());
        const QString copy = path("the copy.bmp");
        QFile::remove(copy); // one already there would be asked about first
        QString error;
        QVERIFY2(makeCover(recipe, picture, &error), qPrintable(error));
        const QByteArray before = readWhole(picture);
        const Lines text = coverText();
        // Marked unmodified first, because newText() would otherwise ask about saving the text of
        // the row before.
        doc().setModified(false);
        mainWindow()->newText(); // no sealing left from an earlier row
        setText(text);
        MessageSeam::clear();
        RealQuestion asked(button, true);
        // The names are handed out in the order they are queued: the first goes to the dialog that
        // picks the cover, the second to the one that names the copy.
        FileDialogSeam::queue(picture);
        FileDialogSeam::queue(copy);
        answerPasswordSealed(sealed);
        mainWindow()->hideInPictureAs();
        MessageSeam::enable();
        QVERIFY(asked.answer.ran());
        // Compared by its beginning, since a sealed text adds a second line about the sealing to
        // the same message.
        QVERIFY2(asked.result.startsWith(
                     QStringLiteral("Шифрование успешно завершено. Замещение бит: 1")),
                 qPrintable(asked.result));
        const auto uses = FileDialogSeam::takeUses();
        QCOMPARE(uses.size(), 2);
        // The preset keeps the cover's folder and base name and takes the extension of a BMP:
        // "photo.webp" is offered as "photo.bmp". For "palette.bmp" the preset is the cover's own
        // name, which is why the test gives the copy a name of its own.
        QCOMPARE(uses[1].presetName, path((QFileInfo(cover).completeBaseName() + ".bmp").toUtf8()));
        QVERIFY(readWhole(picture) == before);
        const QByteArray written = readWhole(copy);
        QVERIFY(written.startsWith("BM"));
        // The BMP file header takes 14 bytes, so byte 14 is the low byte of the size of the header
        // that follows. 40 is the size of the plain BITMAPINFOHEADER; the later, longer headers
        // have other values.
        QCOMPARE(uint8_t(written[14]), uint8_t(40)); // a classic BMP
        // From here on the copy is the current picture, so a following "Шифровать" goes into the
        // copy and not into the cover.
        QCOMPARE(mainWindow()->pictureFileName(), copy);

        doc().clear();
        FileDialogSeam::queue(copy);
        answerPassword(QStringLiteral("password"));
        mainWindow()->openPicture();
        QCOMPARE(doc().lines(), text);
        checkIdle(*mainWindow());
        mainWindow()->newText(); // a sealed text opened leaves no sealing to the next test
    }

    // A PNG of each kind through the window: hidden into in place with no question, still a
    // PNG, and opened again with "Открыть шифр"; an ordinary text and a sealed one.
    void pngThroughTheWindow_data() {
        QTest::addColumn<QStringList>("recipe");
        QTest::addColumn<bool>("sealed");
        for (const bool sealed : {false, true}) {
            const char* how = sealed ? "sealed" : "ordinary";
            QTest::addRow("PNG, %s", how) << QStringList{"PNG24:"} << sealed;
            QTest::addRow("palette PNG, %s", how)
                << QStringList{"-colors", "40", "PNG8:"} << sealed;
            QTest::addRow("16-bit PNG, %s", how) << QStringList{"-depth", "16", "PNG48:"} << sealed;
        }
    }
    void pngThroughTheWindow() {
        QFETCH(QStringList, recipe);
        QFETCH(bool, sealed);
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed (packaging/debian-packages.txt)");
        SealingSeam::Guard cheap(KeyCosts{1, 8});
        const QString picture = path("window.png");
        QString error;
        QVERIFY2(makeCover(recipe, picture, &error), qPrintable(error));
        const QByteArray before = readWhole(picture);
        const Lines text = coverText();
        doc().setModified(false);
        mainWindow()->newText(); // no sealing left from an earlier row
        setText(text);
        FileDialogSeam::queue(picture);
        answerPasswordSealed(sealed);
        mainWindow()->hideInPictureAs();
        const Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1); // no question before the result
        QVERIFY2(boxes[0].text.startsWith(
                     QStringLiteral("Шифрование успешно завершено. Замещение бит: 1")),
                 qPrintable(boxes[0].text));
        const QByteArray after = readWhole(picture);
        // The four bytes that open a PNG signature. The hex escape ends by itself before the P,
        // which is no hex digit. The second half makes sure that the hide really changed the file
        // and did not just report success.
        QVERIFY(after.startsWith("\x89PNG") && after != before);

        doc().clear();
        FileDialogSeam::queue(picture);
        answerPassword(QStringLiteral("password"));
        mainWindow()->openPicture();
        QCOMPARE(doc().lines(), text);
        QVERIFY(takeBoxes().last().text.startsWith(QStringLiteral("Дешифрование завершено.")));
        checkIdle(*mainWindow());
        mainWindow()->newText(); // a sealed text opened leaves no sealing to the next test
    }

    // "Шифровать как..." with the sealing box clicked in the real dialog: the picture holds
    // the sealed text, "Открыть шифр" gives the lines back to the password and to no other,
    // not even to one that passes the record's own check.
    void sealedHideAndOpenThroughTheWindow() {
        SealingSeam::Guard cheap(KeyCosts{1, 8});
        const Lines text{u("Тайна"), "", "line three"};
        const QString picture = path("sealed.bmp");
        QVERIFY(writeWhole(picture, pictureBytes(8000)));
        setText(text);
        FileDialogSeam::queue(picture);
        answerNextModal(this, &passwordDialogs_, QStringLiteral("password"), true, true);
        mainWindow()->hideInPictureAs();
        QCOMPARE(takeBoxes().last().text,
                 QStringLiteral("Шифрование успешно завершено. Замещение бит: 1\nТекст запечатан "
                                "настоящим шифрованием (Argon2id, XChaCha20-Poly1305)."));
        // A sealed text lies in the picture as lines of its own under the built-in key. Anyone can
        // therefore see that the record is sealed and read its first line, while the text needs
        // the password.
        QCOMPARE(extractLines(picture, QByteArray(1, kDefaultKey)).lines.first(),
                 QByteArray("ZORVEL SEALED TEXT 1"));

        setText({"mine"}, false);
        FileDialogSeam::queue(picture);
        // One letter differs from the real password. The message must be the same as for any other
        // wrong password, and the text and the picture name must show that nothing of the record
        // was taken over.
        answerPassword(QStringLiteral("passwoXd"));
        mainWindow()->openPicture();
        const Boxes refused = takeBoxes();
        QCOMPARE(refused.size(), 1);
        QCOMPARE(
            refused[0].text,
            QStringLiteral("Не произошло совпадение паролей. Попробуйте ввести пароль еще раз."));
        QCOMPARE(doc().lines(), Lines{"mine"});
        QVERIFY(mainWindow()->pictureFileName().isEmpty());

        FileDialogSeam::queue(picture);
        answerPassword(QStringLiteral("password"));
        mainWindow()->openPicture();
        QCOMPARE(doc().lines(), text);
        QVERIFY(!doc().modified());
        QCOMPARE(takeBoxes().last().text,
                 QStringLiteral("Дешифрование завершено. Текст был запечатан: пароль верен, "
                                "текст не изменен (подлинность проверена)."));
        checkIdle(*mainWindow());

        // "Шифровать" writes it back sealed again, with no dialog.
        doc().add("four");
        passwordDialogs_.clear();
        // Answers the question about writing into the current picture. No password is armed, since
        // the window is to use the one it kept from opening.
        MessageSeam::queue(MsgResult::Yes);
        mainWindow()->hideInPicture();
        QVERIFY(takeBoxes().last().text.startsWith(QStringLiteral("Шифрование успешно")));
        QVERIFY(passwordDialogs_.isEmpty());
        const RecordContents back = readContents(picture, "password");
        QCOMPARE(back.opened, OpenResult::Ok);
        // The three lines of the text and the "four" added after it was opened.
        QCOMPARE(back.lines.size(), text.size() + 1);
    }

    // "Шифровать как..." opens with sealing on exactly when the text in the window came sealed:
    // after a sealed text was opened (also when a later opening failed and left it there), not
    // after "Создать", a text file, or an ordinary record.
    void sealingBoxFollowsTheText_data() {
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("checked");
        QTest::newRow("a sealed text opened") << "sealed" << true;
        QTest::newRow("a sealed text opened, then a wrong password elsewhere")
            << "sealed, then failed" << true;
        QTest::newRow("a sealed text opened, then Создать") << "sealed, then new" << false;
        QTest::newRow("a sealed text opened, then a text file") << "sealed, then file" << false;
        QTest::newRow("an ordinary record opened") << "ordinary" << false;
    }
    void sealingBoxFollowsTheText() {
        QFETCH(QString, after);
        QFETCH(bool, checked);
        SealingSeam::Guard cheap(KeyCosts{1, 8});
        const Lines text{u("Тайна"), "PIN 4711"};
        const QString picture = path("follows.bmp");
        QVERIFY(writeWhole(picture, pictureBytes(8000)));
        if (after == "ordinary")
            QCOMPARE(hideLines(picture, "password", text).result, CodecResult::Ok);
        else
            QCOMPARE(hideSealedText(picture, "password", text).hide.result, CodecResult::Ok);
        // An ordinary record under another key. Opening it with "wrong" fails after the sealed
        // text is already in the window, which is the case where the sealed state has to survive
        // along with the text.
        const QString other = path("other.bmp");
        QVERIFY(writeWhole(other, pictureBytes(4000)));
        QCOMPARE(hideLines(other, "other", {"other"}).result, CodecResult::Ok);
        setText({}, false);
        FileDialogSeam::queue(picture);
        answerPassword(QStringLiteral("password"));
        mainWindow()->openPicture();
        QCOMPARE(doc().lines(), text);
        if (after == "sealed, then failed") {
            FileDialogSeam::queue(other);
            answerPassword(QStringLiteral("wrong"));
            mainWindow()->openPicture();
            QCOMPARE(doc().lines(), text);
        } else if (after == "sealed, then new") {
            // The same lines are put back after "Создать", so this row differs from the sealed one
            // in where the text came from and not in what it says. The text file row does the same
            // through a file.
            mainWindow()->newText();
            setText(text);
        } else if (after == "sealed, then file") {
            QVERIFY(writeWhole(path("plain.txt"), crLfLines(text)));
            FileDialogSeam::queue(path("plain.txt"));
            mainWindow()->openText();
            QCOMPARE(doc().lines(), text);
        }
        takeBoxes();

        // Starts as the opposite of what is expected, so the comparison fails if the dialog step
        // does not get to read the box.
        bool shownChecked = !checked;
        FileDialogSeam::queue(picture);
        ModalSteps dialog(
            [](QWidget* w) { return qobject_cast<HidePasswordDialog*>(w); },
            [&](QWidget* w) {
                shownChecked =
                    FormParts::of(*qobject_cast<HidePasswordDialog*>(w)).sealCheck->isChecked();
                // Escape cancels the dialog once the box has been read, so that no password is
                // given and the picture is not written.
                QTest::keyClick(w, Qt::Key_Escape);
            });
        mainWindow()->hideInPictureAs();
        QVERIFY(dialog.ran());
        QCOMPARE(shownChecked, checked);
    }

    // A text that came sealed, written back with the sealing box cleared in the real dialog:
    // asked first, since the ordinary scrambling gives the text and the password away. No
    // writes nothing; Yes writes an ordinary record; left checked, it goes back sealed.
    void unsealingASealedTextIsAskedFirst_data() {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<int>("answer"); // -1: no question
        QTest::newRow("left checked") << false << -1;
        QTest::newRow("cleared, then No") << true << int(MsgResult::No);
        QTest::newRow("cleared, then Yes") << true << int(MsgResult::Yes);
    }
    void unsealingASealedTextIsAskedFirst() {
        QFETCH(bool, clear);
        QFETCH(int, answer);
        SealingSeam::Guard cheap(KeyCosts{1, 8});
        const Lines text{u("Тайна"), "PIN 4711"};
        const QString picture = path("downgrade.bmp");
        QVERIFY(writeWhole(picture, pictureBytes(8000)));
        QCOMPARE(hideSealedText(picture, "password", text).hide.result, CodecResult::Ok);
        FileDialogSeam::queue(picture);
        answerPassword(QStringLiteral("password"));
        mainWindow()->openPicture();
        QCOMPARE(doc().lines(), text);
        takeBoxes();
        // Taken after the sealed record was written, so an equal file later means that the sealed
        // record is still there untouched.
        const QByteArray before = readWhole(picture);

        FileDialogSeam::queue(picture);
        ModalSteps dialog([](QWidget* w) { return qobject_cast<HidePasswordDialog*>(w); },
                          [&](QWidget* w) {
                              auto& d = FormParts::of(*qobject_cast<HidePasswordDialog*>(w));
                              // The box is on when the dialog opens, because the text came sealed,
                              // so a single click clears it and leaving it alone keeps the
                              // sealing.
                              if (clear)
                                  QTest::mouseClick(d.sealCheck, Qt::LeftButton);
                              QTest::keyClicks(d.passwordEdit, QStringLiteral("password"));
                              QTest::keyClick(d.passwordEdit, Qt::Key_Return);
                              QTest::keyClicks(d.confirmEdit, QStringLiteral("password"));
                              QTest::keyClick(d.confirmEdit, Qt::Key_Return);
                          });
        if (answer >= 0)
            MessageSeam::queue(MsgResult(answer));
        mainWindow()->hideInPictureAs();
        QVERIFY(dialog.ran());
        const Boxes boxes = takeBoxes();
        if (answer >= 0) {
            QVERIFY(!boxes.isEmpty());
            QCOMPARE(boxes[0].kind, MsgKind::Confirmation);
            QCOMPARE(boxes[0].buttons, MsgButtons::YesNo);
            QCOMPARE(boxes[0].text,
                     QStringLiteral("Этот текст был открыт запечатанным, а теперь будет записан "
                                    "без настоящего шифрования: по картинке тогда можно узнать и "
                                    "текст, и пароль. Записать его незапечатанным?"));
        }
        // The same lines are expected in all three rows: after "No" they come from the old sealed
        // record, otherwise from the one just written.
        const RecordContents back = readContents(picture, "password");
        QCOMPARE(back.lines, text);
        if (answer == int(MsgResult::No)) {
            // Just the question: a refusal must not be followed by a result box, and the file must
            // equal the copy taken before.
            QCOMPARE(boxes.size(), 1);
            QVERIFY(readWhole(picture) == before);
            return;
        }
        // With the box left on, the record opens as a sealed one. After "Yes" it reads as
        // NotACarrier, an ordinary record whose lines the same password gives back.
        QCOMPARE(back.opened, answer < 0 ? OpenResult::Ok : OpenResult::NotACarrier);
        // Also expected of the row that stays sealed, although text and password are the same as
        // before: the record is written anew.
        QVERIFY(readWhole(picture) != before);
        QCOMPARE(boxes.last().text.contains(QStringLiteral("Текст запечатан")), answer < 0);
    }

    // A sealed file opened (its lines shown), a line added under them, "Шифровать": the text is
    // no carrier any more, so it goes under the password as an ordinary one, and comes back
    // whole to it, while the built-in key reads nothing.
    void sealedFileLinesWithALineAddedComeBack() {
        SealingSeam::Guard cheap(KeyCosts{1, 8});
        const QString picture = path("file-plus.bmp");
        QVERIFY(writeWhole(picture, pictureBytes(20000)));
        QCOMPARE(hideFileBytes(picture, "password", Fixtures::noise(600, 5)).hide.result,
                 CodecResult::Ok);
        FileDialogSeam::queue(picture);
        answerPassword(QStringLiteral("password"));
        mainWindow()->openPicture();
        // For a sealed file the window shows the carrier's own lines and not the 600 bytes inside.
        // They are kept here, since what has to come back later is exactly these lines plus the
        // added one.
        const Lines carrier = doc().lines();
        QCOMPARE(carrier.first(), QByteArray("ZORVEL SEALED FILE 1"));
        takeBoxes();

        doc().add("my note under it");
        MessageSeam::queue(MsgResult::Yes);
        mainWindow()->hideInPicture();
        const Boxes boxes = takeBoxes();
        // Compared in full, so this also shows that the message has no second line about sealing.
        QCOMPARE(boxes.last().text,
                 QStringLiteral("Шифрование успешно завершено. Замещение бит: 1"));
        // A carrier would be readable under the built-in key. The mismatch shows that the changed
        // text went under the password, like any ordinary text.
        QCOMPARE(extractLines(picture, QByteArray(1, kDefaultKey)).result,
                 CodecResult::PasswordMismatch);

        doc().clear();
        FileDialogSeam::queue(picture);
        answerPassword(QStringLiteral("password"));
        mainWindow()->openPicture();
        QCOMPARE(doc().lines(), carrier + Lines{"my note under it"});
        QCOMPARE(takeBoxes().last().text, QStringLiteral("Дешифрование завершено."));
    }

    // A plain file read with a password, in the real box: it says that the file is not sealed
    // and could have been written by anyone, and No shows nothing; Yes shows its lines.
    void unsealedFileIsShownOnlyWhenAgreed_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("shown");
        QTest::newRow("No") << "&No" << false;
        QTest::newRow("Yes") << "&Yes" << true;
    }
    void unsealedFileIsShownOnlyWhenAgreed() {
        QFETCH(QString, button);
        QFETCH(bool, shown);
        const QString picture = path("plain-file.bmp");
        QVERIFY(writeWhole(picture, pictureBytes(20000)));
        // Hidden with an empty password, so the file is stored unsealed. The password typed below
        // then protects nothing, and that is what the question has to say.
        QCOMPARE(hideFileBytes(picture, QByteArray(), Fixtures::noise(600, 6)).hide.result,
                 CodecResult::Ok);
        setText({"mine"}, false);
        MessageSeam::clear();
        RealQuestion asked(button, shown);
        FileDialogSeam::queue(picture);
        answerPassword(QStringLiteral("password"));
        mainWindow()->openPicture();
        MessageSeam::enable();
        QVERIFY(asked.answer.ran());
        QVERIFY(!asked.answer.leftOpen());
        QCOMPARE(asked.question,
                 QStringLiteral("Файл в картинке не запечатан: пароль его не защищает, и "
                                "записать его мог кто угодно.\nПоказать строки, "
                                "которые его хранят?"));
        // A "No" counts as not having opened the picture: the text stays, and no picture becomes
        // the current one that "Шифровать" would write into.
        if (!shown) {
            QCOMPARE(doc().lines(), Lines{"mine"});
            QVERIFY(mainWindow()->pictureFileName().isEmpty());
        } else {
            QCOMPARE(asked.result, Texts::holdsFile(600));
            QCOMPARE(doc().lines().first(), QByteArray("ZORVEL FILE 1"));
        }
        checkIdle(*mainWindow());
    }

    void wrongPasswordForgetsThePicture() {
        const QString picture = hideInto("wrong.bmp", {"secret"}, QStringLiteral("right"));
        // Drops the result box of the hide, so that the count below covers the failed opening
        // alone.
        takeBoxes();
        setText({"mine"}, false);
        FileDialogSeam::queue(picture);
        answerPassword(QStringLiteral("wrong"));
        mainWindow()->openPicture();
        const Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(
            boxes[0].text,
            QStringLiteral("Не произошло совпадение паролей. Попробуйте ввести пароль еще раз."));
        QVERIFY(mainWindow()->pictureFileName().isEmpty());
        QCOMPARE(doc().lines(), Lines{"mine"});
        // with no current picture "Шифровать" is "Шифровать как..." again
        mainWindow()->hideInPicture();
        // The list also holds the uses from hiding and from opening, so the last entry is the one
        // that hideInPicture() has just caused.
        QCOMPARE(FileDialogSeam::takeUses().last().title,
                 QStringLiteral("Шифрование в файл рисунка"));
    }

    void hideAfterOpenPictureWritesBackWithoutPasswordDialog() {
        const QString picture = hideInto("again.bmp", {"first"}, QStringLiteral("pw"));
        doc().setModified(false);
        FileDialogSeam::queue(picture);
        answerPassword(QStringLiteral("pw"));
        mainWindow()->openPicture();
        QCOMPARE(doc().lines(), Lines{"first"});
        QCOMPARE(passwordDialogs_, (QStringList{"HidePasswordDialog", "ExtractPasswordDialog"}));
        QCOMPARE(mainWindow()->pictureFileName(), picture);
        doc().add("second");
        takeBoxes();
        passwordDialogs_.clear();

        MessageSeam::queue(MsgResult::Yes);
        mainWindow()->hideInPicture();
        const Boxes boxes = takeBoxes();
        // The first box is the question about the current picture and the last is the result; the
        // check that follows shows that no password dialog came up in between.
        QCOMPARE(boxes.first().text, QStringLiteral("Записать в \"%1\"?").arg(picture));
        QVERIFY(boxes.last().text.startsWith(QStringLiteral("Шифрование успешно завершено.")));
        QVERIFY(passwordDialogs_.isEmpty());

        doc().clear();
        FileDialogSeam::queue(picture);
        answerPassword(QStringLiteral("pw"));
        mainWindow()->openPicture();
        QCOMPARE(doc().lines(), (Lines{"first", "second"}));
        QCOMPARE(passwordDialogs_, QStringList{"ExtractPasswordDialog"});
    }

    void openPictureOfAMissingPicture() {
        FileDialogSeam::queue(path("gone.bmp"));
        mainWindow()->openPicture();
        QCOMPARE(takeBoxes().last().text, QStringLiteral("Выбранный файл не найден."));
        // The missing file is reported before any password is asked for.
        QVERIFY(passwordDialogs_.isEmpty());
    }

    void estimateOnEmptyText() {
        parts().estimateWindow().setCounts(
            {.total = 99, .lines = 9});   // what an earlier estimate showed
        answerPassword(QString(), false); // closes whatever modal window comes up
        mainWindow()->showEstimate();
        // The handler notes the class of whatever modal window it answers, so a single entry shows
        // that the estimate came up and nothing else did. The zeros below must have replaced the
        // 99 and 9 set at the start.
        QCOMPARE(passwordDialogs_.join(","), QStringLiteral("EstimateWindow"));
        QCOMPARE(FormParts::of(parts().estimateWindow()).totalValue->text(), QStringLiteral("0"));
        QCOMPARE(FormParts::of(parts().estimateWindow()).linesValue->text(), QStringLiteral("0"));
    }

    void failedSaveKeepsTheOldFile() {
        SmallDisk small("64k");
        if (!small.mounted())
            QSKIP("cannot mount a small file system here");
        const QString file = small.path("text.txt");
        QVERIFY(writeWhole(file, "old content\r\n"));
        mainWindow()->setTextFileName(file);
        mainWindow()->updateCaption();
        Lines big;
        // 2000 lines of 60 characters and a CR LF make 124,000 bytes, nearly twice the 65,536 of
        // the disk, so the write has to fail for lack of room.
        for (int i = 0; i < 2000; ++i)
            big << QByteArray(60, 'x');
        setText(big);
        parts().button("saveButton")->click(); // Save, through the toolbar and the error report
        const QByteArray after = readWhole(file);
        // The old content must be whole: writing straight over the file would have cut it before
        // the disk ran full. The text in the window also stays modified and complete, so it can
        // still be saved elsewhere.
        QCOMPARE(after, QByteArray("old content\r\n"));
        const Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MsgKind::Error);
        QCOMPARE(boxes[0].caption, QStringLiteral("Зорвел"));
        QVERIFY(doc().modified());
        QCOMPARE(mainWindow()->textFileName(), file);
        QCOMPARE(doc().count(), 2000);
    }

    // A name that would retitle, clear or split a terminal is shown with its control characters
    // as \xHH in the caption and in every box that names it, as the command line shows it.
    void namesThatDriveTheTerminal_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("the caption of an opened text") << "caption";
        QTest::newRow("a file to be replaced") << "replace";
        QTest::newRow("the picture written into again") << "again";
        QTest::newRow("a text that cannot be written") << "unwritable";
    }
    void namesThatDriveTheTerminal() {
        QFETCH(QString, what);
        const QByteArray folder = QFile::encodeName(program_->path());
        // Put together as bytes: ESC, BEL, LF and DEL, and C2 9B, which is the UTF-8 form of the
        // control character U+009B. The expected form below escapes that one as its two bytes and
        // the line feed as \x0A.
        const QByteArray stem = folder + "/\x1B]0;pwned\x07\x1B[2J\n\xC2\x9B\x7Fx";
        const QString shownStem =
            program_->path() + QStringLiteral("/\\x1B]0;pwned\\x07\\x1B[2J\\x0A\\xC2\\x9B\\x7Fx");
        const auto name = [&](const char* suffix) { return fileNameFromBytes(stem + suffix); };
        QString box;
        QString expected;
        if (what == "caption") {
            QVERIFY(writeWhole(name(".txt"), "a line\r\n"));
            FileDialogSeam::queue(name(".txt"));
            mainWindow()->openText();
            QCOMPARE(doc().lines(), Lines{"a line"});
            QCOMPARE(mainWindow()->windowTitle(), QStringLiteral("Зорвел: ") + shownStem + ".txt");
            return;
        }
        if (what == "replace") {
            QVERIFY(writeWhole(name(".txt"), "old"));
            setText({"new"});
            MessageSeam::queue(MsgResult::No);
            FileDialogSeam::queue(name(".txt"));
            mainWindow()->saveTextAs();
            expected =
                QStringLiteral("Файл \"%1.txt\" уже существует. Заменить его?").arg(shownStem);
        } else if (what == "again") {
            // Hidden under a plain name and then renamed, so that the picture holds a real record.
            // The boxes of that hide are dropped before the command under test.
            hideInto("plain.bmp", {"first"}, QStringLiteral("pw"));
            QVERIFY(QFile::rename(path("plain.bmp"), name(".bmp")));
            mainWindow()->setCurrentPicture(name(".bmp"));
            takeBoxes();
            setText({"second"});
            MessageSeam::queue(MsgResult::No);
            FileDialogSeam::queue(QString()); // then "Шифровать как..." is cancelled
            mainWindow()->hideInPicture();
            expected = QStringLiteral("Записать в \"%1.bmp\"?").arg(shownStem);
        } else {
            // The suffix turns the name into a folder that does not exist, so creating the file
            // fails and the error names the whole path.
            mainWindow()->setTextFileName(name(".gone/text.txt"));
            setText({"unsaved"});
            parts().button("saveButton")->click(); // through the event loop's error report
            expected =
                QStringLiteral("Не удается создать файл \"%1.gone/text.txt\"").arg(shownStem);
        }
        const Boxes boxes = takeBoxes();
        QVERIFY(!boxes.isEmpty());
        box = boxes.first().text;
        // Compared by its beginning, so that the message may go on after the name.
        QVERIFY2(box.startsWith(expected), qPrintable(box));
        // Line breaks are let through because a message may have its own; those of the name are
        // covered by the comparison above, which expects \x0A in their place.
        for (const QChar c : box)
            QVERIFY2(c.unicode() >= 0x20 || c == QLatin1Char('\n') || c == QLatin1Char('\r'),
                     qPrintable(box));
    }

    void failedSaveInsideTheQuestionStopsTheCommand() {
        // A folder with the name of the text file makes the save fail even where permissions would
        // allow it.
        QVERIFY(QDir(program_->path()).mkpath("a folder.txt"));
        mainWindow()->setTextFileName(path("a folder.txt")); // cannot be written as a file
        setText({"unsaved"});
        MessageSeam::queue(MsgResult::Yes);
        parts().button("newButton")->click(); // New
        const Boxes boxes = takeBoxes();
        // The save question and then the error. The failure has to end "Создать" as a whole; going
        // on to clear the window would lose a text that was not saved.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].kind, MsgKind::Error);
        QCOMPARE(doc().lines(), Lines{"unsaved"});
    }
};

// Supplies main() with the application object that the windows need. The include after it brings
// in the moc code, which a Q_OBJECT class defined in a .cpp file needs in that same file.
QTEST_MAIN(TestCommands)
#include "test_commands.moc"
