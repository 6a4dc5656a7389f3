// What the real main window writes: "Сохранить" and "Сохранить как..." on a full disk, past a
// file-size limit, through a link, onto a device or a FIFO, into a folder that takes no new
// file; and the size it restores from a settings file and stores again when it closes. The
// file dialog seam picks the names; the saving itself is real.

#include "app/FileDialogs.h"
#include "app/MainWindow.h"
#include "app/MainWindowParts.h"
#include "common/EndingSignals.h"
#include "common/MessageBox.h"
#include "tests/support/Child.h"
#include "tests/support/FifoReader.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/SmallDisk.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <cerrno>
#include <memory>
#include <optional>

using Lines = QList<QByteArray>;

namespace {

const QByteArray kOld = QByteArrayLiteral("precious old content\r\n");
const Lines kSmall{"new text"};
// Larger than every buffer on the way.
const Lines kLarge = manyLines(4000, 62);

// What the window showed and kept after a command, one item a line, for comparing whole.
QByteArray outcome(MainWindow& window) {
    QStringList out;
    for (const Box& box : takeBoxes())
        out << QStringLiteral("%1 box \"%2\": %3")
                   .arg(box.kind == MsgKind::Error ? "error" : "other", box.caption, box.text);
    out << QStringLiteral("modified: %1").arg(window.document().modified() ? "yes" : "no");
    out << QStringLiteral("caption: %1").arg(window.windowTitle());
    return out.join('\n').toUtf8();
}

QByteArray expected(const QStringList& boxes, bool modified, const QString& caption) {
    QStringList out = boxes;
    out << QStringLiteral("modified: %1").arg(modified ? "yes" : "no");
    out << QStringLiteral("caption: %1").arg(caption);
    return out.join('\n').toUtf8();
}

QString replace(const QString& file) {
    return QStringLiteral("other box \"Warning\": Файл \"%1\" уже существует. Заменить его?")
        .arg(file);
}

QString failure(const QString& file, const QString& reason, bool creating = false) {
    return QStringLiteral("error box \"Зорвел\": %1 \"%2\": %3")
        .arg(creating ? QStringLiteral("Не удается создать файл")
                      : QStringLiteral("Ошибка записи файла"),
             file, reason);
}

const QString kUntitled = QStringLiteral("Зорвел: безымянный");

} // namespace

class TestSaving : public QObject {
    Q_OBJECT
    std::optional<ProgramWindows> program_;
    MainWindow* mainWindow() const { return program_->window(); }
    MainWindowParts parts() const { return program_->parts(); }
    QString path(const QString& name) const { return program_->path(name); }

    void setText(const Lines& lines) {
        mainWindow()->document().setLines(lines, true);
        mainWindow()->document().setModified(true);
    }
    // "Сохранить как..." onto `file`, answering Yes to the overwrite question.
    void saveAs(const QString& file) {
        FileDialogSeam::queue(file);
        MessageSeam::queue(MsgResult::Yes);
        parts().action("actionSaveAs")->trigger();
    }
    // "Сохранить" from the toolbar onto the current text file `file`.
    void save(const QString& file) {
        mainWindow()->setTextFileName(file);
        mainWindow()->updateCaption();
        parts().button("saveButton")->click();
    }

private slots:
    void initTestCase() {
        program_.emplace();
        QVERIFY(openToEveryone(program_->path())); // some saves are made as an ordinary user
    }
    void cleanupTestCase() { program_.reset(); }
    void init() { program_->reset(); }
    void cleanup() { emptyFolder(program_->path()); }

    // The error report, the old file whole, and the text, its flag and the caption as before.
    void failedSaveKeepsTheOldFile_data() { addWriteFailureRows("text"); }
    void failedSaveKeepsTheOldFile() {
        QFETCH(bool, large);
        QFETCH(bool, fullDisk);
        std::optional<SmallDisk> disk;
        if (fullDisk) {
            disk.emplace("64k");
            if (!disk->mounted())
                QSKIP("cannot mount a small file system here");
        }
        const QString folder = fullDisk ? disk->path() : path("limited");
        QDir().mkpath(folder);
        const QString file = folder + "/text.txt";
        QVERIFY(writeWhole(file, kOld));
        if (fullDisk)
            QVERIFY(disk->fill());
        const QStringList entries = entriesOf(folder);
        setText(large ? kLarge : kSmall);
        const ChildOutcome child = runInChild({fullDisk ? -1 : (large ? 100000 : 4), false}, [&] {
            EndingSignals::ignoreFileSizeLimitSignal(); // as the program does
            saveAs(file);
            return outcome(*mainWindow());
        });
        QVERIFY(child.ran);
        const QString reason = qt_error_string(fullDisk ? ENOSPC : EFBIG);
        QCOMPARE(
            QString::fromUtf8(child.report),
            QString::fromUtf8(expected({replace(file), failure(file, reason)}, true, kUntitled)));
        QCOMPARE(readWhole(file), kOld);
        QCOMPARE(entriesOf(folder), entries);
    }

    void saveThroughALinkWritesItsTarget() {
        QVERIFY(writeWhole(path("target.txt"), kOld));
        QVERIFY(QFile::link("target.txt", path("link.txt")));
        setText(kLarge);
        saveAs(path("link.txt"));
        QCOMPARE(QString::fromUtf8(outcome(*mainWindow())),
                 QString::fromUtf8(expected({replace(path("link.txt"))}, false,
                                            QStringLiteral("Зорвел: ") + path("link.txt"))));
        QCOMPARE(nodeKind(path("link.txt")), QStringLiteral("link to target.txt"));
        QCOMPARE(readWhole(path("target.txt")), crLfLines(kLarge));
        QCOMPARE(entriesOf(program_->path()), (QStringList{"link.txt", "target.txt"}));
    }

    // Written as they are and never renamed over; a FIFO that nobody reads is a failure shown
    // at once, not a window that hangs.
    void nonRegularFileIsWrittenDirectly_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("reader");
        QTest::newRow("device that takes everything") << "device" << false;
        QTest::newRow("FIFO with a reader") << "fifo" << true;
        QTest::newRow("FIFO that nobody reads") << "fifo" << false;
    }
    void nonRegularFileIsWrittenDirectly() {
        QFETCH(QString, node);
        QFETCH(bool, reader);
        const QString file = path(node);
        QVERIFY(node == "fifo" ? makeFifo(file) : makeCharDevice(file, 1, 3));
        const QString kind = nodeKind(file);
        std::unique_ptr<FifoReader> fifo;
        if (reader)
            fifo = std::make_unique<FifoReader>(file);
        setText(kLarge);
        save(file);
        const bool fails = node == "fifo" && !reader;
        const QStringList boxes =
            fails ? QStringList{failure(file, qt_error_string(ENXIO), true)} : QStringList();
        QCOMPARE(QString::fromUtf8(outcome(*mainWindow())),
                 QString::fromUtf8(expected(boxes, fails, QStringLiteral("Зорвел: ") + file)));
        if (fifo)
            QCOMPARE(fifo->take(), crLfLines(kLarge));
        QCOMPARE(nodeKind(file), kind);
        QCOMPARE(entriesOf(program_->path()), QStringList{node});
    }

    // A folder that an ordinary user cannot add a file to, with a text file that user may
    // write: not rewritten in place, where a save cut short would mix the new text and the old;
    // the failure is shown and the old file stays as it was.
    void folderWithoutRoomForATemporaryFile() {
        const QString folder = path("locked");
        const QString file = folder + "/text.txt";
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeWhole(file, kOld));
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x6666)));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
        const quint64 inode = inodeOf(file);
        setText(kLarge);
        const ChildOutcome child = runInChild({-1, true}, [&] {
            save(file);
            return outcome(*mainWindow());
        });
        QVERIFY(child.ran);
        const QString reason =
            QStringLiteral("в папке \"%1\" нельзя создать временный файл (%2), а переписывать "
                           "файл на месте программа не станет: прерванная запись смешала бы "
                           "прежний текст с новым. Файл не изменен")
                .arg(folder, qt_error_string(EACCES));
        QCOMPARE(QString::fromUtf8(child.report),
                 QString::fromUtf8(expected({failure(file, reason, true)}, true,
                                            QStringLiteral("Зорвел: ") + file)));
        QCOMPARE(readWhole(file), kOld);
        QCOMPARE(inodeOf(file), inode);
        QCOMPARE(entriesOf(folder), QStringList{"text.txt"});
    }

    // The restored size never exceeds the screen's free area, and closing stores the size the
    // window had; a negative or tiny size is left to the window as before.
    void restoredSizeStaysOnTheScreen_data() {
        QTest::addColumn<QByteArray>("width");
        QTest::addColumn<QByteArray>("height");
        QTest::addColumn<bool>("fillsTheScreen");
        QTest::newRow("largest numbers")
            << QByteArray("2147483647") << QByteArray("2147483647") << true;
        QTest::newRow("wider than the screen")
            << QByteArray("100000") << QByteArray("300") << false;
        QTest::newRow("negative") << QByteArray("-544") << QByteArray("-375") << false;
        QTest::newRow("tiny") << QByteArray("1") << QByteArray("1") << false;
    }
    void restoredSizeStaysOnTheScreen() {
        QFETCH(QByteArray, width);
        QFETCH(QByteArray, height);
        QFETCH(bool, fillsTheScreen);
        QVERIFY(writeWhole("private.ini",
                           "[FORM]\r\nLEFT=0\r\nTOP=0\r\nWIDTH=" + width + "\r\nHEIGHT=" + height +
                               "\r\n\r\n[FONT]\r\nCOLOR=255\r\nNAME=\r\nSIZE=10\r\n"));
        program_->restart();
        const QSize area = mainWindow()->screen()->availableGeometry().size();
        const QSize size = mainWindow()->frameGeometry().size();
        if (fillsTheScreen)
            QCOMPARE(size, area);
        QVERIFY(size.width() <= area.width() && size.height() <= area.height());
        QVERIFY(size.width() > 0 && size.height() > 0);
        if (width == "100000")
            QCOMPARE(size, QSize(area.width(), 300));
        QVERIFY(mainWindow()->close());
        const QByteArray stored = readWhole("private.ini");
        QVERIFY2(stored.contains(QStringLiteral("\r\nWIDTH=%1\r\nHEIGHT=%2\r\n")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .toLatin1()),
                 stored.constData());
        QFile::remove("private.ini");
        program_->restart();
    }
};

QTEST_MAIN(TestSaving)
#include "test_saving.moc"
