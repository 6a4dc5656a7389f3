#include "app/FileDialogs.h"
#include "app/MainWindow.h"
#include "app/TextArea.h"
#include "codec/PictureFile.h"
#include "common/MessageBox.h"
#include "common/State.h"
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
    std::optional<ProgramWindows> program;
    QStringList modals;

    QString path(const char* name) const { return program->path(QString::fromUtf8(name)); }
    Document& doc() { return mainWindow->document(); }

    void checkProgramGoesOn() {
        CheckIdle();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(mainWindow->isVisible());
    }

private slots:
    void initTestCase() { program.emplace(); }
    void cleanupTestCase() { program.reset(); }
    void init() {
        program->reset();
        modals.clear();
    }

    void pictureFailsInTheMiddleOfAHide() {
        const QString picture = path("fails.bmp");
        QVERIFY(WriteWhole(picture, PictureBytes(40000)));
        Lines text;
        for (int i = 0; i < 200; ++i)
            text << QByteArray(20, char('a' + i % 26));
        doc().SetLines(text, true);
        PictureFileSeam::setFaults(-1, 600, QStringLiteral("Нет места на устройстве"));
        FileDialogSeam::queue(picture);
        AnswerNextModal(this, &modals, "pw");
        mainWindow->encryptAs();
        const Boxes boxes = TakeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MsgKind::Error);
        QVERIFY(boxes[0].text.contains(QStringLiteral("Нет места на устройстве")));
        checkProgramGoesOn();
        QCOMPARE(QFileInfo(picture).size(), qint64(40000));
        // the program goes on: the same hide works once the fault is gone
        PictureFileSeam::clear();
        MessageSeam::queue(MsgResult::Yes); // write into the same picture?
        mainWindow->encrypt();
        QVERIFY(
            TakeBoxes().last().text.startsWith(QStringLiteral("Шифрование успешно завершено.")));
    }

    void pictureOnAFullDisk() {
        SmallDisk disk("256k");
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here");
        const QString picture = disk.path("full.bmp");
        QVERIFY(WriteWhole(picture, PictureBytes(20000)));
        disk.fill();
        doc().SetLines({"hidden on a full disk"}, true);
        FileDialogSeam::queue(picture);
        AnswerNextModal(this, &modals, "pw");
        mainWindow->encryptAs();
        // the picture is changed in place: a full disk is no obstacle
        QVERIFY(
            TakeBoxes().last().text.startsWith(QStringLiteral("Шифрование успешно завершено.")));
        QCOMPARE(QFileInfo(picture).size(), qint64(20000));
        doc().Clear();
        FileDialogSeam::queue(picture);
        AnswerNextModal(this, &modals, "pw");
        mainWindow->openCipher();
        QCOMPARE(doc().Lines(), Lines{"hidden on a full disk"});
    }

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
        QDir(picture).removeRecursively();
        QVERIFY(WriteWhole(picture, PictureBytes(5000)));
        doc().SetLines({"text"}, true);
        doc().SetModified(false);
        FileDialogSeam::queue(picture);
        // while the password dialog is open the file goes away
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (QApplication::activeModalWidget() == nullptr)
                return;
            watch.stop();
            QFile::remove(picture);
            if (folderInItsPlace)
                QDir().mkdir(picture);
            AnswerNextModal(this, &modals, "pw");
        });
        watch.start();
        if (hiding)
            mainWindow->encryptAs();
        else
            mainWindow->openCipher();
        const Boxes boxes = TakeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("Ошибка открытия картинки."));
        QCOMPARE(doc().Lines(), Lines{"text"});
        if (!hiding)
            QVERIFY(pictureFileName.isEmpty());
        checkProgramGoesOn();
        QDir(picture).removeRecursively();
    }

    void savingIntoAReadOnlyFolderKeepsTheOldFile() {
        SmallDisk disk("1m");
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here");
        const QString file = disk.path("kept.txt");
        QVERIFY(WriteWhole(file, "old text\r\n"));
        QVERIFY(disk.makeReadOnly());
        textFileName = file;
        mainWindow->UpdateCaption();
        doc().SetLines({"new text"}, true);
        doc().SetModified(true);
        mainWindow->saveButton->click();
        const Boxes boxes = TakeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MsgKind::Error);
        QCOMPARE(ReadWhole(file), QByteArray("old text\r\n"));
        QVERIFY(doc().Modified());
        QCOMPARE(doc().Lines(), Lines{"new text"});
        QCOMPARE(mainWindow->windowTitle(), QStringLiteral("Зорвел: ") + file);
    }

    void settingsInAReadOnlyStartDirectory() {
        SmallDisk disk("1m");
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here");
        const QByteArray settings = "[FORM]\r\nLEFT=0\r\nTOP=0\r\nWIDTH=640\r\nHEIGHT=420\r\n\r\n"
                                    "[FONT]\r\nCOLOR=255\r\nNAME=Courier New\r\nSIZE=12\r\n"
                                    "BOLD=False\r\nITALIC=True\r\nUNDERLINE=False\r\n"
                                    "STRIKEOUT=False\r\n";
        QVERIFY(WriteWhole(disk.path("private.ini"), settings));
        QVERIFY(disk.makeReadOnly());
        program->restart(disk.path());
        QCOMPARE(mainWindow->frameGeometry().size(), QSize(640, 420));
        QVERIFY(mainWindow->textArea->font().italic());
        QVERIFY(mainWindow->close()); // the settings cannot be written: silently kept as they were
        QCOMPARE(ReadWhole(disk.path("private.ini")), settings);
        QVERIFY(!QFile::exists(disk.path("private.ini~1")));
        program->restart();
    }
};

QTEST_MAIN(TestFaults)
#include "test_faults.moc"
