// Files handed to the main window from outside its dialogs: the file of a start with an
// argument, and a file dragged from a file manager, dropped as a file manager drops it (a
// text/uri-list, through the window's own drag and drop events).

#include "app/FileDialogs.h"
#include "app/GivenFile.h"
#include "app/MainWindow.h"
#include "app/MainWindowParts.h"
#include "app/TextArea.h"
#include "common/FileName.h"
#include "dialogs/ExtractPasswordDialog.h"
#include "dialogs/FormParts.h"
#include "tests/support/Drive.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/RawNames.h"
#include "tests/support/ShownBoxes.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <optional>
#include <unistd.h>

using Lines = QList<QByteArray>;

namespace {

const QByteArray kHidden("secret line");
const QString kPassword = QStringLiteral("pw");

// The drag of `data` into the window, over `where`, and its drop there, as the platform
// delivers them to the window: true when the window took the drop.
bool dragAndDrop(QWidget* where, QMimeData* data,
                 Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
    QWindow* window = where->window()->windowHandle();
    const QPointF at = window->mapFromGlobal(where->mapToGlobal(where->rect().center()));
    QDragEnterEvent enter(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(window, &leave);
        return false;
    }
    QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    // A file manager deletes a file that was moved: the window only ever copies.
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

// The text/uri-list of a file manager: the path's bytes percent-encoded, whatever they are.
QMimeData* uriList(const QString& path) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"),
                  "file://" + fileNameBytes(path).toPercentEncoding("/") + "\r\n");
    data->setText(path); // file managers add the name as text too
    return data;
}

// A file under its real name, bytes that are not UTF-8 included.
bool put(const QString& file, const QByteArray& bytes) {
    return writeRaw(fileNameBytes(file), bytes);
}
bool removeFile(const QString& file) {
    return ::unlink(fileNameBytes(file).constData()) == 0;
}

// Types the password into the reading dialog if it comes up.
class PasswordAnswer {
public:
    bool asked() const { return steps_.ran(); }

private:
    ModalSteps steps_{[](QWidget* w) { return qobject_cast<ExtractPasswordDialog*>(w) != nullptr; },
                      [](QWidget* w) {
                          auto* dialog = static_cast<ExtractPasswordDialog*>(w);
                          QTest::keyClicks(FormParts::of(*dialog).passwordEdit, kPassword);
                          QTest::keyClick(FormParts::of(*dialog).passwordEdit, Qt::Key_Return);
                      }};
};

} // namespace

Q_DECLARE_METATYPE(MsgResult)

class TestGivenFiles : public QObject {
    Q_OBJECT
    std::optional<ProgramWindows> program_;
    MainWindow* mainWindow() const { return program_->window(); }
    MainWindowParts parts() const { return program_->parts(); }
    QString picture_; // a picture named as no picture, holding kHidden under kPassword

    QString path(const QByteArray& name) const {
        return fileNameFromBytes(fileNameBytes(program_->path()) + '/' + name);
    }

    void setText(const Lines& lines, bool modified) {
        mainWindow()->document().setLines(lines, true);
        mainWindow()->document().setModified(modified);
    }

private slots:
    void initTestCase() {
        program_.emplace();
        picture_ = path("holiday.dat");
        QVERIFY(writeWhole(picture_, withClassicHeader(pictureBytes(20000))));
        setText({kHidden}, false);
        FileDialogSeam::queue(picture_);
        answerNextModal(this, nullptr, kPassword);
        mainWindow()->hideInPictureAs();
        QCOMPARE(takeBoxes().constLast().text,
                 QStringLiteral("Шифрование успешно завершено. Замещение бит: 1"));
    }
    void cleanupTestCase() { program_.reset(); }
    void init() {
        program_->reset();
        setText({"before"}, false);
        takeBoxes();
        FileDialogSeam::takeUses();
    }

    void kindByContent_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("picture");
        QTest::newRow("BMP header under another name")
            << QByteArray("x.dat") << withClassicHeader(pictureBytes(100)) << true;
        QTest::newRow("V5 header size")
            << QByteArray("x") << QByteArray("BM").append(12, '\0').append("\x7C\0\0\0", 4) << true;
        QTest::newRow("OS/2 header size")
            << QByteArray("x") << QByteArray("BM").append(12, '\0').append("\x0C\0\0\0", 4) << true;
        QTest::newRow("spoilt picture by its name")
            << QByteArray("x.BMP") << QByteArray("text") << true;
        QTest::newRow("text beginning with BM")
            << QByteArray("x.txt") << QByteArray("BMW is a car, not a picture\r\n") << false;
        QTest::newRow("BM and an unknown header size")
            << QByteArray("x") << QByteArray("BM").append(12, '\0').append("\x29\0\0\0", 4)
            << false;
        QTest::newRow("BM alone") << QByteArray("x") << QByteArray("BM") << false;
        QTest::newRow("PNG signature under another name")
            << QByteArray("x.dat") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) << true;
        QTest::newRow("spoilt PNG by its name")
            << QByteArray("x.Png") << QByteArray("text") << true;
        QTest::newRow("PNG signature cut short")
            << QByteArray("x") << QByteArray("\x89PNG\r\n", 6) << false;
        QTest::newRow("empty file") << QByteArray("x") << QByteArray() << false;
    }
    void kindByContent() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, picture);
        const QString file = path(name);
        QVERIFY(writeWhole(file, content));
        QCOMPARE(isPictureFile(file), picture);
        QVERIFY(QFile::remove(file));
    }

    // A FIFO is no regular file: it is not opened to look at its first bytes, which would wait
    // for a writer for ever.
    void fifoIsNotOpened() {
        const QString fifo = path("pipe");
        QVERIFY(makeFifo(fifo));
        QVERIFY(!isPictureFile(fifo));
        QVERIFY(QFile::remove(fifo));
    }

    void givenFile_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("content"); // none: the file is not made
        QTest::addColumn<bool>("asksPassword");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QString>("caption"); // after "Зорвел: "; "*" for the file's path, shown
        QTest::addColumn<QString>("message");
        QTest::newRow("picture, read back") << QByteArray("holiday.dat") << QByteArray() << true
                                            << Lines{kHidden} << "безымянный" << QString();
        QTest::newRow("spoilt picture") << QByteArray("spoilt.bmp") << QByteArray("no picture")
                                        << true << Lines{"before"} << "безымянный"
                                        << "Неверный формат открываемого файла.";
        QTest::newRow("text") << QByteArray("letter.txt") << QByteArray("one\r\ntwo\r\n") << false
                              << Lines{"one", "two"} << "*" << QString();
        QTest::newRow("text named without UTF-8")
            << QByteArray("\xFF\xFE-letter") << QByteArray("\xC6\xF3\xEA") << false
            << Lines{"\xC6\xF3\xEA"} << "*" << QString();
        QTest::newRow("missing text")
            << QByteArray("nothing.txt") << QByteArray() << false << Lines{"before"} << "безымянный"
            << "Выбранный файл не найден.";
        QTest::newRow("missing picture, no password asked")
            << QByteArray("nothing.bmp") << QByteArray() << false << Lines{"before"} << "безымянный"
            << "Выбранный файл не найден.";
    }
    void givenFile() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, asksPassword);
        QFETCH(Lines, lines);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        const QString file = path(name);
        if (!content.isNull())
            QVERIFY(put(file, content));
        const PasswordAnswer password;
        mainWindow()->openGivenFile(file);
        if (!content.isNull())
            QVERIFY(removeFile(file));
        QCOMPARE(password.asked(), asksPassword);
        QCOMPARE(mainWindow()->document().lines(), lines);
        QCOMPARE(mainWindow()->windowTitle(),
                 QStringLiteral("Зорвел: ") +
                     (caption == QLatin1String("*") ? shownFileName(file) : caption));
        const Boxes boxes = takeBoxes();
        if (message.isEmpty()) {
            QVERIFY(!mainWindow()->document().modified());
        } else {
            QVERIFY(!boxes.isEmpty());
            QCOMPARE(boxes.constLast().text, message);
        }
        if (caption == QLatin1String("*")) {
            QCOMPARE(mainWindow()->textFileName(), file);
            QCOMPARE(parts().fileDialog(FileDialog::OpenText).fileName(), file);
        }
        if (asksPassword && message.isEmpty()) {
            QCOMPARE(mainWindow()->pictureFileName(), file);
            QCOMPARE(parts().fileDialog(FileDialog::OpenPicture).fileName(), file);
        }
        // no dialog of the commands was shown
        QCOMPARE(FileDialogSeam::takeUses().size(), 0);
    }

    // A name that is there but is no regular file is said to be so, given or dropped, as a
    // text or by its ".bmp" as a picture; a FIFO nobody writes into is never waited for.
    void givenNoRegularFile_data() {
        QTest::addColumn<QByteArray>("name"); // in the test's folder; empty: /dev/zero
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("reason");
        const QString fifo = QStringLiteral("это именованный канал, а не обычный файл");
        const QString folder = QStringLiteral("это папка, а не обычный файл");
        const QString device = QStringLiteral("это устройство, а не обычный файл");
        for (const bool dropped : {false, true}) {
            const char* how = dropped ? "dropped" : "given";
            QTest::addRow("%s FIFO", how) << QByteArray("pipe") << "fifo" << dropped << fifo;
            QTest::addRow("%s FIFO named .bmp", how)
                << QByteArray("pipe.bmp") << "fifo" << dropped << fifo;
            QTest::addRow("%s folder", how)
                << QByteArray("folder") << "folder" << dropped << folder;
            QTest::addRow("%s /dev/zero", how) << QByteArray() << "device" << dropped << device;
        }
    }
    void givenNoRegularFile() {
        QFETCH(QByteArray, name);
        QFETCH(QString, kind);
        QFETCH(bool, dropped);
        QFETCH(QString, reason);
        const QString file = name.isEmpty() ? QStringLiteral("/dev/zero") : path(name);
        if (kind == QLatin1String("fifo"))
            QVERIFY(makeFifo(file));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(file));
        const PasswordAnswer password;
        Boxes boxes;
        if (dropped) {
            std::unique_ptr<QMimeData> data(uriList(file));
            QVERIFY(dragAndDrop(parts().textArea()->viewport(), data.get()));
            QTRY_VERIFY((boxes += takeBoxes(), !boxes.isEmpty())); // the box comes after the drop
            QTest::qWait(0);
        } else {
            mainWindow()->openGivenFile(file);
        }
        boxes += takeBoxes();
        if (kind == QLatin1String("fifo"))
            QVERIFY(QFile::remove(file));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().rmdir(file));
        QVERIFY(!password.asked());
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MsgKind::Error);
        QCOMPARE(boxes[0].text,
                 QStringLiteral("Выбранный файл \"%1\" нельзя открыть: %2.").arg(file, reason));
        QCOMPARE(mainWindow()->document().lines(), Lines{"before"});
        QCOMPARE(mainWindow()->windowTitle(), QStringLiteral("Зорвел: безымянный"));
    }

    // A changed text is asked about first, for a picture as for a text; Cancel leaves it.
    void changedTextAskedFirst_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("picture") << "holiday.dat";
        QTest::newRow("text") << "changed.txt";
    }
    void changedTextAskedFirst() {
        QFETCH(QString, file);
        QVERIFY(writeWhole(program_->path("changed.txt"), "new\r\n"));
        setText({"mine"}, true);
        MessageSeam::queue(MsgResult::Cancel);
        mainWindow()->openGivenFile(program_->path(file));
        const Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("В текст были внесены изменения. Сохранить его?"));
        QCOMPARE(mainWindow()->document().lines(), Lines{"mine"});
        QVERIFY(mainWindow()->document().modified());
    }

    void drop_data() {
        QTest::addColumn<QString>("over");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<Lines>("lines");
        QTest::newRow("text file on the text area")
            << "textArea" << QByteArray("dropped.txt") << Lines{"dropped"};
        QTest::newRow("text file on the tool bar")
            << "toolBar" << QByteArray("dropped.txt") << Lines{"dropped"};
        QTest::newRow("text file named without UTF-8")
            << "textArea" << QByteArray("\xE4\xF0\xEE\xEF.txt") << Lines{"dropped"};
        QTest::newRow("picture on the text area")
            << "textArea" << QByteArray("holiday.dat") << Lines{kHidden};
        QTest::newRow("picture on the slogan")
            << "slogan" << QByteArray("holiday.dat") << Lines{kHidden};
    }
    void drop() {
        QFETCH(QString, over);
        QFETCH(QByteArray, name);
        QFETCH(Lines, lines);
        const QString file = path(name);
        if (file != picture_)
            QVERIFY(put(file, "dropped\r\n"));
        auto* where = mainWindow()->findChild<QWidget*>(over);
        QVERIFY(where);
        const PasswordAnswer password;
        std::unique_ptr<QMimeData> data(uriList(file));
        QVERIFY(dragAndDrop(where == parts().textArea() ? parts().textArea()->viewport() : where,
                            data.get()));
        // nothing opens inside the drop itself
        QCOMPARE(mainWindow()->document().lines(), Lines{"before"});
        QTRY_COMPARE(mainWindow()->document().lines(), lines);
        QCOMPARE(password.asked(), file == picture_);
        if (file != picture_) {
            QCOMPARE(mainWindow()->textFileName(), file);
            QVERIFY(removeFile(file));
        }
        const Boxes boxes = takeBoxes();
        if (file == picture_) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, QStringLiteral("Дешифрование завершено."));
        } else {
            QCOMPARE(boxes.size(), 0);
        }
    }

    // A dropped file replaces a changed text only after the question, as "Открыть" does.
    void dropAsksAboutChangedText() {
        QVERIFY(writeWhole(program_->path("other.txt"), "other\r\n"));
        setText({"mine"}, true);
        MessageSeam::queue(MsgResult::Cancel);
        std::unique_ptr<QMimeData> data(uriList(program_->path("other.txt")));
        QVERIFY(dragAndDrop(parts().textArea()->viewport(), data.get()));
        Boxes boxes;
        QTRY_VERIFY((boxes += takeBoxes(), !boxes.isEmpty())); // the box comes after the drop
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("В текст были внесены изменения. Сохранить его?"));
        QCOMPARE(mainWindow()->document().lines(), Lines{"mine"});
        MessageSeam::queue(MsgResult::No);
        QVERIFY(dragAndDrop(parts().textArea()->viewport(), data.get()));
        QTRY_COMPARE(mainWindow()->document().lines(), Lines{"other"});
        QVERIFY(!mainWindow()->document().modified());
    }

    // Text dragged from another program still goes into the text area where it is dropped,
    // and a drop that names no local file is not taken by the window.
    void otherDrops() {
        setText({}, false);
        QMimeData text;
        text.setText(QStringLiteral("typed"));
        QVERIFY(dragAndDrop(parts().textArea()->viewport(), &text));
        QTRY_COMPARE(mainWindow()->document().lines(), Lines{"typed"});
        QCOMPARE(mainWindow()->textFileName(), QString());

        QMimeData remote;
        remote.setData(QStringLiteral("text/uri-list"), "https://example.org/a.txt\r\n");
        QVERIFY(!dragAndDrop(parts().toolBar(), &remote));
        QMimeData otherHost;
        otherHost.setData(QStringLiteral("text/uri-list"), "file://elsewhere/tmp/a.txt\r\n");
        QVERIFY(!dragAndDrop(parts().toolBar(), &otherHost));
        // a source that offers only to move the file is refused: a move would delete it
        QVERIFY(writeWhole(program_->path("moved.txt"), "x\r\n"));
        std::unique_ptr<QMimeData> moved(uriList(program_->path("moved.txt")));
        QVERIFY(!dragAndDrop(parts().toolBar(), moved.get(), Qt::MoveAction));
        QTest::qWait(0);
        QCOMPARE(mainWindow()->document().lines(), Lines{"typed"});
        QCOMPARE(takeBoxes().size(), 0);
    }

    // While a hide or an extraction runs, "Открыть" and "Открыть шифр" are locked, and so are their
    // drops.
    void dropWhileLocked_data() {
        QTest::addColumn<bool>("hiding");
        QTest::newRow("hiding") << true;
        QTest::newRow("extraction") << false;
    }
    void dropWhileLocked() {
        QFETCH(bool, hiding);
        auto lock = [this, hiding](bool on) {
            hiding ? mainWindow()->lockForHiding(on) : mainWindow()->lockForExtraction(on);
        };
        QVERIFY(writeWhole(program_->path("locked.txt"), "x\r\n"));
        std::unique_ptr<QMimeData> text(uriList(program_->path("locked.txt")));
        std::unique_ptr<QMimeData> picture(uriList(picture_));
        lock(true);
        const bool textTaken = dragAndDrop(parts().toolBar(), text.get());
        const bool pictureTaken = dragAndDrop(parts().textArea()->viewport(), picture.get());
        lock(false);
        QVERIFY(!textTaken);
        QVERIFY(!pictureTaken);
        QTest::qWait(0);
        QCOMPARE(mainWindow()->document().lines(), Lines{"before"});
    }

    // A window that waits for an answer holds the main window: a file dropped there meanwhile
    // is refused, as a click there is, and opens neither then nor once the window is gone.
    void dropWhileModalOpen_data() {
        QTest::addColumn<bool>("pictureDropped");
        QTest::newRow("text") << false;
        QTest::newRow("picture") << true;
    }
    void dropWhileModalOpen() {
        QFETCH(bool, pictureDropped);
        QVERIFY(writeWhole(program_->path("waiting.txt"), "x\r\n"));
        std::unique_ptr<QMimeData> data(
            uriList(pictureDropped ? picture_ : program_->path("waiting.txt")));
        bool taken = true;
        int questions = 0;
        ModalSteps password([](QWidget* w) { return w->inherits("ExtractPasswordDialog"); },
                            [&](QWidget*) {
                                ++questions;
                                taken = dragAndDrop(parts().textArea()->viewport(), data.get());
                                QTest::qWait(0);
                            });
        mainWindow()->openGivenFile(picture_);
        QVERIFY(password.ran());
        QVERIFY(!taken);
        QTest::qWait(0);
        QCOMPARE(questions, 1);
        QCOMPARE(mainWindow()->document().lines(), Lines{"before"});
    }

    // A picture dropped on a changed text: Cancel keeps all as it was, No reads the picture
    // over the text, Yes saves the text to its file first.
    void pictureDropOnChangedText_data() {
        QTest::addColumn<MsgResult>("answer");
        QTest::addColumn<Lines>("shown");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("Cancel") << MsgResult::Cancel << Lines{"mine"} << QByteArray("old\r\n");
        QTest::newRow("No") << MsgResult::No << Lines{kHidden} << QByteArray("old\r\n");
        QTest::newRow("Yes") << MsgResult::Yes << Lines{kHidden} << QByteArray("mine\r\n");
    }
    void pictureDropOnChangedText() {
        QFETCH(MsgResult, answer);
        QFETCH(Lines, shown);
        QFETCH(QByteArray, saved);
        const QString mine = program_->path("mine.txt");
        QVERIFY(writeWhole(mine, "old\r\n"));
        mainWindow()->setTextFileName(mine);
        setText({"mine"}, true);
        MessageSeam::queue(answer);
        QStringList asked;
        if (answer != MsgResult::Cancel)
            answerNextModal(this, &asked, kPassword);
        std::unique_ptr<QMimeData> data(uriList(picture_));
        QVERIFY(dragAndDrop(parts().textArea()->viewport(), data.get()));
        Boxes boxes;
        QTRY_VERIFY((boxes += takeBoxes(), !boxes.isEmpty())); // the question after the drop
        QCOMPARE(boxes[0].text, QStringLiteral("В текст были внесены изменения. Сохранить его?"));
        QTRY_COMPARE(mainWindow()->document().lines(), shown);
        QTest::qWait(0);
        QCOMPARE(asked, answer == MsgResult::Cancel ? QStringList()
                                                    : QStringList{"ExtractPasswordDialog"});
        QCOMPARE(readWhole(mine), saved);
        QCOMPARE(mainWindow()->document().modified(), answer == MsgResult::Cancel);
    }
};

QTEST_MAIN(TestGivenFiles)
#include "test_given_files.moc"
