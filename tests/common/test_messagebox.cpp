/*
 * Drives message() through MessageSeam, which records the sounds and boxes and supplies the
 * answers, and once through a real modal box. init enables the seam before each test and cleanup
 * clears it afterwards. One test reads the recorded events, one queues answers ahead of the calls,
 * and the last clears the seam first so that the toolkit's box really opens.
 */
#include "common/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageSeam::enable(); }
    void cleanup() { MessageSeam::clear(); }

    void soundComesBeforeTheBox() {
        message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo, QStringLiteral("a?"));
        message(Sound::Warning, MsgKind::Error, MsgButtons::Ok, QStringLiteral("b"));
        const auto events = MessageSeam::takeEvents();
        // A call adds two events, the sound first, so the first message owns indexes 0 and 1 and
        // the second 2 and 3.
        QCOMPARE(events.size(), 4);
        QCOMPARE(events[0].type, MessageSeam::Event::SoundPlayed);
        QCOMPARE(events[0].sound, Sound::Question);
        QCOMPARE(events[1].type, MessageSeam::Event::BoxShown);
        QCOMPARE(events[1].text, QStringLiteral("a?"));
        QCOMPARE(events[1].caption, QStringLiteral("Confirm"));
        QCOMPARE(events[2].sound, Sound::Warning);
        QCOMPARE(events[3].kind, MsgKind::Error);
        QCOMPARE(events[3].caption, QStringLiteral("Error"));
    }

    void answersAreTakenInOrderThenDefaults() {
        MessageSeam::queue(MsgResult::Yes);
        MessageSeam::queue(MsgResult::Cancel);
        QCOMPARE(message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNoCancel, "1"),
                 MsgResult::Yes);
        QCOMPARE(message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNoCancel, "2"),
                 MsgResult::Cancel);
        // Both queued answers are used up by now, so the buttons decide: No for YesNo, Ok for a
        // lone Ok.
        QCOMPARE(message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo, "3"),
                 MsgResult::No);
        QCOMPARE(message(Sound::Information, MsgKind::Information, MsgButtons::Ok, "4"),
                 MsgResult::Ok);
    }

    // The real box, driven by a key: the toolkit's English labels, Enter takes Yes.
    void realBoxShowsEnglishButtons() {
        MessageSeam::clear();
        SoundSeam::Guard silence;
        QStringList labels;
        // Must be set before message(), which does not return until the box closes; the timer
        // fires inside the box's event loop.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            for (auto* b : box->findChildren<QAbstractButton*>())
                labels << b->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        const MsgResult r = message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNoCancel,
                                    QStringLiteral("Сохранить?"));
        QCOMPARE(r, MsgResult::Yes);
        labels.sort();
        QCOMPARE(labels, (QStringList{"&No", "&Yes", "Cancel"}));
    }
};

QTEST_MAIN(TestMessageBox)
#include "test_messagebox.moc"
