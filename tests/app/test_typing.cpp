#include "app/FileDialogs.h"
#include "app/MainWindow.h"
#include "app/TextArea.h"
#include "common/MessageBox.h"
#include "common/Win1251.h"
#include "tests/support/Drive.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/ShownBoxes.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <optional>

using Lines = QList<QByteArray>;

namespace {

QByteArray u(const char* utf8) {
    return toWin1251(QString::fromUtf8(utf8));
}

int beeps(const QList<MessageSeam::Event>& events) {
    int n = 0;
    for (const auto& e : events)
        n += e.type == MessageSeam::Event::SoundPlayed && e.sound == Sound::Beep;
    return n;
}

// Sends a drag over `edit` and drops `text` there; returns whether the drop was taken.
bool dropText(TextArea* edit, const QString& text) {
    QMimeData mime;
    mime.setText(text);
    QWidget* target = edit->viewport();
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
}

} // namespace

// Every way text gets into the real text area, with the events a keyboard, an input method,
// the clipboard and a drag send: only what Windows-1251 holds gets in, and nothing is lost
// without a word.
class TestTyping : public QObject {
    Q_OBJECT
    std::optional<ProgramWindows> program_;

    Document& doc() { return mainWindow->document(); }
    TextArea* edit() { return mainWindow->textArea; }
    QString path(const char* name) const { return program_->path(QString::fromUtf8(name)); }

private slots:
    void initTestCase() {
        program_.emplace();
        QApplication::setActiveWindow(mainWindow);
    }
    void cleanupTestCase() { program_.reset(); }
    void init() {
        program_->reset();
        edit()->setFocus();
    }

    // One key event a row, between an "a" and a "b" typed the same way.
    void keyEvents_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("emoji as one surrogate pair") << QStringLiteral("😀") << QByteArray("ab");
        QTest::newRow("zero-width non-joiner") << QStringLiteral("\u200C") << QByteArray("ab");
        QTest::newRow("private use") << QStringLiteral("\uE000") << QByteArray("ab");
        QTest::newRow("chinese") << QStringLiteral("中") << QByteArray("ab");
        QTest::newRow("two characters, one outside") << QStringLiteral("ж😀") << QByteArray("ab");
        QTest::newRow("cyrillic") << QStringLiteral("ж") << u("aжb");
        QTest::newRow("no-break space") << QStringLiteral("\u00A0")
                                        << QByteArray("a\xA0"
                                                      "b");
        QTest::newRow("number sign") << QStringLiteral("№") << u("a№b");
    }
    void keyEvents() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, line);
        typeText(edit(), QStringLiteral("a"));
        typeText(edit(), typed, true);
        typeText(edit(), QStringLiteral("b"));
        QCOMPARE(doc().lines(), Lines{line});
        const bool refused = line == "ab";
        QCOMPARE(beeps(MessageSeam::takeEvents()), refused ? 1 : 0);
    }

    void inputMethodCommits_data() {
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("emoji") << QStringLiteral("😀") << QByteArray("ab");
        QTest::newRow("zero-width non-joiner") << QStringLiteral("\u200C") << QByteArray("ab");
        QTest::newRow("composed word with one outside")
            << QStringLiteral("ёж😀") << QByteArray("ab");
        QTest::newRow("composed cyrillic") << QStringLiteral("ёж") << u("aёжb");
    }
    void inputMethodCommits() {
        QFETCH(QString, commit);
        QFETCH(QByteArray, line);
        typeText(edit(), QStringLiteral("a"));
        QInputMethodEvent preedit(commit, {});
        QApplication::sendEvent(edit(), &preedit);
        QInputMethodEvent done;
        done.setCommitString(commit);
        QApplication::sendEvent(edit(), &done);
        typeText(edit(), QStringLiteral("b"));
        QCOMPARE(doc().lines(), Lines{line});
        QCOMPARE(beeps(MessageSeam::takeEvents()), line == "ab" ? 1 : 0);
    }

    // Ctrl+V with the clipboard holding the text; a paste that holds a character outside the
    // code page is refused whole, with a warning that names its line.
    void paste_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QString>("warning");
        QTest::newRow("fits") << QStringLiteral("Ёж\r\nи\rуж") << Lines{u("Ёж"), u("и"), u("уж")}
                              << QString();
        QTest::newRow("emoji on the second line")
            << QStringLiteral("x\ny😀z") << Lines{}
            << QStringLiteral("Вставляемый текст содержит символ U+1F600, которого нет в "
                              "кодировке Windows-1251 (строка 2). Текст не вставлен.");
    }
    void paste() {
        QFETCH(QString, clip);
        QFETCH(Lines, lines);
        QFETCH(QString, warning);
        QGuiApplication::clipboard()->setText(clip);
        QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(doc().lines(), lines);
        const Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty()) {
            QCOMPARE(boxes[0].text, warning);
            QCOMPARE(boxes[0].kind, MsgKind::Warning);
        }
    }

    // A refused drop is ignored, so that a program moving its text keeps it; the warning
    // follows once the drop is over.
    void drop_data() {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<bool>("taken");
        QTest::newRow("fits") << QStringLiteral("тест") << true;
        QTest::newRow("private use") << QStringLiteral("a\uE000") << false;
        QTest::newRow("emoji on the third line") << QStringLiteral("1\n2\n😀") << false;
    }
    void drop() {
        QFETCH(QString, dropped);
        QFETCH(bool, taken);
        doc().setLines({"kept"}, false);
        QCOMPARE(dropText(edit(), dropped), taken);
        QCoreApplication::processEvents();
        if (taken) {
            QVERIFY(edit()->toPlainText().contains(dropped));
            QVERIFY(takeBoxes().isEmpty());
            return;
        }
        QCOMPARE(doc().lines(), Lines{"kept"});
        const Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Перетаскиваемый текст содержит")),
                 qPrintable(boxes[0].text));
    }

    // Type "a😀b", Enter, "ok", then "Сохранить как...": the file holds what the text area
    // shows, and the refused character was answered with a beep.
    void typedTextIsSavedAsShown() {
        typeText(edit(), QStringLiteral("a😀b"));
        QTest::keyClick(edit(), Qt::Key_Return);
        typeText(edit(), QStringLiteral("ok"));
        QCOMPARE(beeps(MessageSeam::takeEvents()), 1);
        const QString file = path("typed.txt");
        FileDialogSeam::queue(file);
        mainWindow->actionSaveAs->trigger();
        QVERIFY(takeBoxes().isEmpty());
        const QString shown = edit()->toPlainText();
        QCOMPARE(shown, QStringLiteral("ab\nok"));
        QCOMPARE(readWhole(file), u("ab\r\nok"));
    }

    // Should a character outside the code page get into the text by a way not guarded
    // (here: put in directly), no command writes or measures a shortened line: each stops
    // with the general error report naming the line.
    void unconvertibleLineStopsTheCommand_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("save as") << "actionSaveAs";
        QTest::newRow("estimate") << "actionEstimate";
        QTest::newRow("encrypt as") << "actionEncryptAs";
        QTest::newRow("save over the current file") << "actionSave";
    }
    void unconvertibleLineStopsTheCommand() {
        QFETCH(QString, command);
        const QString file = path("current.txt");
        QVERIFY(writeWhole(file, "old\r\n"));
        const QString picture = path("picture.bmp");
        QVERIFY(writeWhole(picture, pictureBytes(4000)));
        if (command == "actionSave") {
            mainWindow->setTextFileName(file);
            mainWindow->updateCaption();
        }
        FileDialogSeam::queue(command == "actionEncryptAs" ? picture : file);
        MessageSeam::queue(MsgResult::Yes); // replace the file, if asked
        edit()->setPlainText(QStringLiteral("first\nвторая a😀b\n😀"));
        doc().setModified(true);

        qobject_cast<QAction*>(mainWindow->control(command.toLatin1()))->trigger();

        const Boxes boxes = takeBoxes();
        QVERIFY(!boxes.isEmpty());
        QCOMPARE(boxes.last().kind, MsgKind::Error);
        QCOMPARE(boxes.last().caption, QStringLiteral("Зорвел"));
        QCOMPARE(boxes.last().text,
                 QStringLiteral("В строке %1 (позиция %2) есть символ U+1F600, которого нет в "
                                "кодировке Windows-1251: такую строку нельзя ни сохранить, ни "
                                "спрятать без потерь.")
                     .arg(2)
                     .arg(9));
        QCOMPARE(readWhole(file), QByteArray("old\r\n"));
        QCOMPARE(readWhole(picture), pictureBytes(4000));
        // the last line holds only the emoji: it is not blank, and it stays
        QCOMPARE(edit()->toPlainText(), QStringLiteral("first\nвторая a😀b\n😀"));
        QCOMPARE(mainWindow->textFileName(), command == "actionSave" ? file : QString());
        QVERIFY(doc().modified());
    }
};

QTEST_MAIN(TestTyping)
#include "test_typing.moc"
