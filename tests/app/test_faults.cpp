/*
 * Drives the main window through faults of files and disks, and checks which message boxes it
 * shows, what is left on the disk and in the text, and that it can still be used. A test sets up
 * the answers first: a file name for the file dialog, a password for the next modal window, a
 * reply for a question. It then calls the window's action, which runs to its end on those answers,
 * and collects the boxes shown with takeBoxes(). One program is shared by the tests and reset
 * before each. Tests that need a small disk are skipped where it cannot be mounted.
 */
#include "app/FileDialogs.h"
#include "app/MainWindow.h"
#include "app/MainWindowParts.h"
#include "app/TextArea.h"
#include "codec/PictureFile.h"
#include "common/MessageBox.h"
#include "dialogs/ProgressWindow.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <optional>

using Lines = QList<QByteArray>;

// Faults that a file or the machine can throw at the real program: it reports them, keeps
// what it had and goes on.
class TestFaults : public QObject {
    Q_OBJECT
    std::optional<ProgramWindows> program_;
    // Fetched through program_ on every call, so that no test holds a window pointer across a
    // restart().
    MainWindow* mainWindow() const { return program_->window(); }
    MainWindowParts parts() const { return program_->parts(); }
    QStringList modals_;

    QString path(const char* name) const { return program_->path(QString::fromUtf8(name)); }
    Document& doc() { return mainWindow()->document(); }

    // A failed check inside a helper leaves only that helper, so the result of checkIdle() has to
    // be asked for before going on.
    void checkProgramGoesOn() {
        checkIdle(*mainWindow());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(mainWindow()->isVisible());
    }

private slots:
    // The accessors above dereference program_, so they may be used only between this call and
    // cleanupTestCase().
    void initTestCase() { program_.emplace(); }
    void cleanupTestCase() { program_.reset(); }
    void init() {
        program_->reset();
        modals_.clear();
    }

    void pictureFailsInTheMiddleOfAHide() {
        const QString picture = path("fails.bmp");
        QVERIFY(writeWhole(picture, pictureBytes(40000)));
        Lines text;
        for (int i = 0; i < 200; ++i)
            text << QByteArray(20, char('a' + i % 26));
        doc().setLines(text, true);
        // The fault stays set until clear(), so the first hide meets it and the repeated one below
        // does not. Its text is what the error box has to show.
        PictureFileSeam::setFaults(-1, 600, QStringLiteral("Нет места на устройстве"));
        // The file name and the password are both set up before the call, because
        // hideInPictureAs() asks for them while it runs.
        FileDialogSeam::queue(picture);
        answerNextModal(this, &modals_, "pw");
        mainWindow()->hideInPictureAs();
        const Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MsgKind::Error);
        QVERIFY(boxes[0].text.contains(QStringLiteral("Нет места на устройстве")));
        checkProgramGoesOn();
        QCOMPARE(QFileInfo(picture).size(), qint64(40000));
        // the program goes on: the same hide works once the fault is gone
        PictureFileSeam::clear();
        // The question is itself a box, so the closing message is looked for in the last box and
        // not the first.
        MessageSeam::queue(MsgResult::Yes); // write into the same picture?
        mainWindow()->hideInPicture();
        QVERIFY(
            takeBoxes().last().text.startsWith(QStringLiteral("Шифрование успешно завершено.")));
    }

    void pictureOnAFullDisk() {
        SmallDisk disk("256k");
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here");
        const QString picture = disk.path("full.bmp");
        QVERIFY(writeWhole(picture, pictureBytes(20000)));
        // Filled only after the picture is written, so that the picture already has its space on
        // the disk.
        disk.fill();
        doc().setLines({"hidden on a full disk"}, true);
        FileDialogSeam::queue(picture);
        answerNextModal(this, &modals_, "pw");
        mainWindow()->hideInPictureAs();
        // the picture is changed in place: a full disk is no obstacle
        QVERIFY(
            takeBoxes().last().text.startsWith(QStringLiteral("Шифрование успешно завершено.")));
        QCOMPARE(QFileInfo(picture).size(), qint64(20000));
        // Emptied so that the line compared below can only have come out of the picture.
        doc().clear();
        FileDialogSeam::queue(picture);
        answerNextModal(this, &modals_, "pw");
        mainWindow()->openPicture();
        QCOMPARE(doc().lines(), Lines{"hidden on a full disk"});
    }

    // A sparse picture on a full disk, which a longer text would need new blocks of: refused
    // before anything is written, in the program's words, and the old text reads as before.
    void sparsePictureOnAFullDisk() {
        SmallDisk disk("256k");
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here");
        const QString picture = disk.path("sparse.bmp");
        // More than the 256k the disk holds, so the picture fits only while most of it is a hole.
        const qint64 size = 400000;
        {
            QFile f(picture);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray whole = withClassicHeader(QByteArray(int(size), '\0'));
            // Only the first 4096 bytes are written; resize() gives the file its full length
            // without writing the rest.
            QCOMPARE(f.write(whole.left(4096)), qint64(4096));
            QVERIFY(f.resize(size));
        }
        // The short text goes in while the disk still has room, and it is the one that must
        // survive the refusal.
        doc().setLines({"the old text"}, true);
        FileDialogSeam::queue(picture);
        answerNextModal(this, &modals_, "pw");
        mainWindow()->hideInPictureAs();
        QVERIFY(
            takeBoxes().last().text.startsWith(QStringLiteral("Шифрование успешно завершено.")));
        QVERIFY(disk.fill());
        // Read after the first hide, so that the comparison below covers the hidden old text as
        // well as the picture.
        const QByteArray before = readWhole(picture);
        Lines longer;
        // 300 lines of 100 characters are 30000, far past the 4096 bytes written at the start, so
        // this text reaches into the hole.
        for (int i = 0; i < 300; ++i)
            longer << QByteArray(100, char('a' + i % 26));
        doc().setLines(longer, true);
        MessageSeam::queue(MsgResult::Yes); // write into the same picture?
        mainWindow()->hideInPicture();
        const Boxes boxes = takeBoxes();
        // The first box is the question answered with Yes, the second the refusal.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].kind, MsgKind::Warning);
        QCOMPARE(boxes[1].text, QStringLiteral("На диске не хватает места для записи в картинку: "
                                               "картинка не изменена."));
        checkProgramGoesOn();
        QCOMPARE(readWhole(picture), before);
        doc().clear();
        FileDialogSeam::queue(picture);
        answerNextModal(this, &modals_, "pw");
        mainWindow()->openPicture();
        QCOMPARE(doc().lines(), Lines{"the old text"});
    }

    // A deleted file and a folder under the same name fail in different ways: in the second case
    // the path still exists but cannot be opened as a file. Both have to end in the same message.
    void pictureVanishesWhileThePasswordIsAsked_data() {
        QTest::addColumn<bool>("hiding");
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::newRow("hide, file deleted") << true << false;
        QTest::newRow("hide, a folder in its place") << true << true;
        QTest::newRow("extract, file deleted") << false << false;
        QTest::newRow("extract, a folder in its place") << false << true;
    }
    void pictureVanishesWhileThePasswordIsAsked() {
        QFETCH(bool, hiding);
        QFETCH(bool, folderInItsPlace);
        const QString picture = path("vanishing.bmp");
        // Some rows put a folder under this name, and a file could not be written over it.
        QDir(picture).removeRecursively();
        QVERIFY(writeWhole(picture, pictureBytes(5000)));
        doc().setLines({"text"}, true);
        doc().setModified(false);
        FileDialogSeam::queue(picture);
        // while the password dialog is open the file goes away
        QTimer watch;
        // The action does not return while the password dialog is open, so the file has to be
        // taken away from a timer that fires inside the dialog's event loop. Until a modal window
        // is up, a tick does nothing.
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (QApplication::activeModalWidget() == nullptr)
                return;
            // Stopped first, so that later ticks do not repeat the removal or set up a second
            // answer.
            watch.stop();
            QFile::remove(picture);
            if (folderInItsPlace)
                QDir().mkdir(picture);
            // The password is given only once the file is gone, so the action goes on to a picture
            // that is no longer there.
            answerNextModal(this, &modals_, "pw");
        });
        watch.start();
        if (hiding)
            mainWindow()->hideInPictureAs();
        else
            mainWindow()->openPicture();
        const Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("Ошибка открытия картинки."));
        QCOMPARE(doc().lines(), Lines{"text"});
        // A picture that could not be opened must not become the current one.
        if (!hiding)
            QVERIFY(mainWindow()->pictureFileName().isEmpty());
        checkProgramGoesOn();
        QDir(picture).removeRecursively();
    }

    void savingIntoAReadOnlyFolderKeepsTheOldFile() {
        SmallDisk disk("1m");
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here");
        const QString file = disk.path("kept.txt");
        // The old file has to be in place before the disk turns read-only.
        QVERIFY(writeWhole(file, "old text\r\n"));
        QVERIFY(disk.makeReadOnly());
        mainWindow()->setTextFileName(file);
        mainWindow()->updateCaption();
        doc().setLines({"new text"}, true);
        // setLines() with true leaves the flag down, so it is raised by hand to make the text
        // count as unsaved.
        doc().setModified(true);
        parts().button("saveButton")->click();
        const Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MsgKind::Error);
        QCOMPARE(readWhole(file), QByteArray("old text\r\n"));
        // A failed save must leave the flag up and the new text in the window, since the disk
        // still holds the old one.
        QVERIFY(doc().modified());
        QCOMPARE(doc().lines(), Lines{"new text"});
        QCOMPARE(mainWindow()->windowTitle(), QStringLiteral("Зорвел: ") + file);
    }

    void settingsInAReadOnlyStartDirectory() {
        SmallDisk disk("1m");
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here");
        const QByteArray settings = "[FORM]\r\nLEFT=0\r\nTOP=0\r\nWIDTH=640\r\nHEIGHT=420\r\n\r\n"
                                    "[FONT]\r\nCOLOR=255\r\nNAME=Courier New\r\nSIZE=12\r\n"
                                    "BOLD=False\r\nITALIC=True\r\nUNDERLINE=False\r\n"
                                    "STRIKEOUT=False\r\n";
        QVERIFY(writeWhole(disk.path("private.ini"), settings));
        QVERIFY(disk.makeReadOnly());
        program_->restart(disk.path());
        // The size 640 by 420 and the italic font come from the settings above, which shows that
        // they were read although the folder cannot be written.
        QCOMPARE(mainWindow()->frameGeometry().size(), QSize(640, 420));
        QVERIFY(parts().textArea()->font().italic());
        QVERIFY(
            mainWindow()->close()); // the settings cannot be written: silently kept as they were
        QCOMPARE(readWhole(disk.path("private.ini")), settings);
        // Nor may the failed write leave a second file beside the settings.
        QVERIFY(!QFile::exists(disk.path("private.ini~1")));
        // Takes the program out of the small disk's folder before disk goes out of scope.
        program_->restart();
    }
};

QTEST_MAIN(TestFaults)
#include "test_faults.moc"
