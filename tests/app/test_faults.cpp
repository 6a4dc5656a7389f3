#include "Drive.h"
#include "app/FileDialogs.h"
#include "app/PicText.h"
#include "app/TextArea.h"
#include "codec/HideExtract.h"
#include "codec/PictureFile.h"
#include "common/MessageBox.h"
#include "common/State.h"
#include "dialogs/PicView.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

using Lines = QList<QByteArray>;
using Boxes = QList<MessageSeam::Event>;

namespace {

// A small file system of its own, mounted for one test (the machine may not allow it).
class SmallDisk {
public:
    explicit SmallDisk(const char* size) {
        mounted_ = QProcess::execute("mount", {"-t", "tmpfs", "-o", QString("size=") + size,
                                               "tmpfs", dir_.path()}) == 0;
    }
    ~SmallDisk() {
        if (mounted_)
            QProcess::execute("umount", {"-l", dir_.path()});
    }
    bool mounted() const { return mounted_; }
    QString path(const QString& name) const { return dir_.filePath(name); }
    bool makeReadOnly() {
        return QProcess::execute("mount", {"-o", "remount,ro", dir_.path()}) == 0;
    }
    void fill() {
        QFile f(path("filler"));
        if (!f.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'f');
        while (f.write(block) == block.size()) {
        }
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

} // namespace

// Faults that a file or the machine can throw at the real program: it reports them, keeps
// what it had and goes on.
class TestFaults : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString oldDir;
    QStringList modals;

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    Document& doc() { return Form1->Lines(); }

    void checkProgramGoesOn() {
        QVERIFY(ExtractionIdle);
        QVERIFY(!Form4->isVisible());
        for (const char* name : kAllControls)
            QVERIFY2(Form1->ControlEnabled(name), name);
        QVERIFY(Form1->isVisible());
    }

private slots:
    void initTestCase() {
        oldDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        CreateProgramWindows();
        Form1->show();
    }
    void cleanupTestCase() {
        delete Form1;
        MessageSeam::clear();
        FileDialogSeam::clear();
        QDir::setCurrent(oldDir);
    }
    void init() {
        QDir::setCurrent(dir.path());
        MessageSeam::enable();
        FileDialogSeam::enable();
        PictureFileSeam::clear();
        modals.clear();
        doc().Clear();
        PictureFileName.clear();
        TextFileName.clear();
        Form1->UpdateCaption();
    }
    void cleanup() { PictureFileSeam::clear(); }

    void pictureFailsInTheMiddleOfAHide() {
        const QString picture = path("fails.bmp");
        QVERIFY(WriteFileBytes(picture, PictureBytes(40000)));
        Lines text;
        for (int i = 0; i < 200; ++i)
            text << QByteArray(20, char('a' + i % 26));
        doc().SetLines(text, true);
        PictureFileSeam::setFaults(-1, 600, QStringLiteral("Нет места на устройстве"));
        FileDialogSeam::queue(picture);
        AnswerNextModal(this, &modals, "pw");
        Form1->N12Click();
        const Boxes boxes = MessageSeam::takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MsgKind::Error);
        QVERIFY(boxes[0].text.contains(QStringLiteral("Нет места на устройстве")));
        checkProgramGoesOn();
        QCOMPARE(QFileInfo(picture).size(), qint64(40000));
        // the program goes on: the same hide works once the fault is gone
        PictureFileSeam::clear();
        MessageSeam::queue(MsgResult::Yes); // write into the same picture?
        Form1->N11Click();
        QVERIFY(MessageSeam::takeBoxes().last().text.startsWith(
            QStringLiteral("Шифрование успешно завершено.")));
    }

    void pictureOnAFullDisk() {
        SmallDisk disk("256k");
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here");
        const QString picture = disk.path("full.bmp");
        QVERIFY(WriteFileBytes(picture, PictureBytes(20000)));
        disk.fill();
        doc().SetLines({"hidden on a full disk"}, true);
        FileDialogSeam::queue(picture);
        AnswerNextModal(this, &modals, "pw");
        Form1->N12Click();
        // the picture is changed in place: a full disk is no obstacle
        QVERIFY(MessageSeam::takeBoxes().last().text.startsWith(
            QStringLiteral("Шифрование успешно завершено.")));
        QCOMPARE(QFileInfo(picture).size(), qint64(20000));
        doc().Clear();
        FileDialogSeam::queue(picture);
        AnswerNextModal(this, &modals, "pw");
        Form1->N10Click();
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
        QVERIFY(WriteFileBytes(picture, PictureBytes(5000)));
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
            Form1->N12Click();
        else
            Form1->N10Click();
        const Boxes boxes = MessageSeam::takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("Ошибка открытия картинки."));
        QCOMPARE(doc().Lines(), Lines{"text"});
        if (!hiding)
            QVERIFY(PictureFileName.isEmpty());
        checkProgramGoesOn();
        QDir(picture).removeRecursively();
    }

    void savingIntoAReadOnlyFolderKeepsTheOldFile() {
        SmallDisk disk("1m");
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here");
        const QString file = disk.path("kept.txt");
        QVERIFY(WriteFileBytes(file, "old text\r\n"));
        QVERIFY(disk.makeReadOnly());
        TextFileName = file;
        Form1->UpdateCaption();
        doc().SetLines({"new text"}, true);
        doc().SetModified(true);
        Form1->SpeedButton3->click();
        const Boxes boxes = MessageSeam::takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MsgKind::Error);
        QCOMPARE(ReadFileBytes(file), QByteArray("old text\r\n"));
        QVERIFY(doc().Modified());
        QCOMPARE(doc().Lines(), Lines{"new text"});
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Зорвел: ") + file);
    }

    void settingsInAReadOnlyStartDirectory() {
        SmallDisk disk("1m");
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here");
        const QByteArray settings = "[FORM]\r\nLEFT=0\r\nTOP=0\r\nWIDTH=640\r\nHEIGHT=420\r\n\r\n"
                                    "[FONT]\r\nCOLOR=255\r\nNAME=Courier New\r\nSIZE=12\r\n"
                                    "BOLD=False\r\nITALIC=True\r\nUNDERLINE=False\r\n"
                                    "STRIKEOUT=False\r\n";
        QVERIFY(WriteFileBytes(disk.path("private.ini"), settings));
        QVERIFY(disk.makeReadOnly());
        QDir::setCurrent(disk.path(QString()));
        delete Form1;
        CreateProgramWindows();
        Form1->show();
        QCOMPARE(Form1->frameGeometry().size(), QSize(640, 420));
        QVERIFY(Form1->RichEdit->font().italic());
        QVERIFY(Form1->close()); // the settings cannot be written: silently kept as they were
        QCOMPARE(ReadFileBytes(disk.path("private.ini")), settings);
        QVERIFY(!QFile::exists(disk.path("private.ini~1")));
        QDir::setCurrent(dir.path());
        delete Form1;
        CreateProgramWindows();
        Form1->show();
    }
};

QTEST_MAIN(TestFaults)
#include "test_faults.moc"
