#include "app/FontDialog.h"
#include "app/MainWindow.h"
#include "app/MainWindowParts.h"
#include "app/TextArea.h"
#include "app/Toolkit.h"
#include "common/MessageBox.h"
#include "common/Win1251.h"
#include "tests/support/Drive.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/ShownBoxes.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <functional>
#include <optional>

namespace {

QString describe(const TextFont& f) {
    return QStringLiteral("%1 %2 %3pt b%4 i%5 u%6 s%7")
        .arg(f.color)
        .arg(f.name)
        .arg(f.size)
        .arg(f.bold)
        .arg(f.italic)
        .arg(f.underline)
        .arg(f.strikeOut);
}

} // namespace

// The real font dialog, opened through the Font command and driven with keys into whichever
// of its controls holds the focus.
class TestFontDialog : public QObject {
    Q_OBJECT
    std::optional<ProgramWindows> program_;
    MainWindow* mainWindow() const { return program_->window(); }
    MainWindowParts parts() const { return program_->parts(); }

    QFontDialog* chooser() const { return parts().fontDialog().findChild<QFontDialog*>(); }

    // Runs the Font command; `steps` runs once the dialog is up. Returns whether the chooser
    // was shown inside the dialog when it came up.
    bool runFontCommand(const std::function<void()>& steps) {
        bool chooserShown = false;
        ModalSteps modal([this](QWidget* w) { return w == (&parts().fontDialog()); },
                         [&](QWidget*) {
                             chooserShown = chooser()->isVisible() && chooser()->width() > 100;
                             steps();
                         });
        parts().action("actionFont")->trigger();
        [&] {
            QVERIFY2(modal.ran(), "the font dialog did not come up");
            QVERIFY2(!modal.leftOpen(), "the keys left the dialog open");
        }();
        return chooserShown;
    }

    // A control of the chooser by what it is; the lists and boxes in the order it makes them.
    QWidget* control(const QString& name) const {
        const auto lists = chooser()->findChildren<QListView*>();
        if (name == "family list")
            return lists.value(0);
        if (name == "style list")
            return lists.value(1);
        if (name == "size list")
            return lists.value(2);
        if (name == "effect box")
            return chooser()->findChildren<QCheckBox*>().value(0);
        if (name == "writing system")
            return chooser()->findChildren<QComboBox*>().value(0);
        for (QLineEdit* e : chooser()->findChildren<QLineEdit*>()) {
            if (e->isReadOnly())
                continue;
            if ((e->validator() != nullptr) == (name == "size edit"))
                return e;
        }
        return nullptr;
    }

    // Moves the focus with Tab, as a user does, until `target` holds it.
    static bool tabTo(QWidget* target) {
        for (int i = 0; i < 16 && focused() != target; ++i)
            QTest::keyClick(focused(), Qt::Key_Tab);
        return focused() == target;
    }

private slots:
    void initTestCase() {
        QVERIFY(loadTranslations());
        program_.emplace(ProgramOptions{.dialogSeams = false}); // the real font dialog
    }
    void cleanupTestCase() { program_.reset(); }

    // "MS Sans Serif" is not installed: the text area, the window and the label show the
    // program's stand-ins, while the text area's font keeps the name it was given.
    void standInFaces() {
        const QFont shown = parts().textArea()->font();
        QCOMPARE(shown.family(), QStringLiteral("MS Sans Serif"));
        if (QFontInfo(shown).family() == QStringLiteral("MS Sans Serif"))
            QSKIP("the face itself is installed here");
        QCOMPARE(QFontInfo(shown).family(), QStringLiteral("Liberation Mono"));
        QVERIFY(QFontInfo(shown).fixedPitch());
        QCOMPARE(QFontInfo(mainWindow()->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(parts().slogan()->font()).family(), QStringLiteral("Liberation Sans"));
        QVERIFY(QFontInfo(parts().slogan()->font()).bold());
    }

    // The chooser, its title and the buttons speak Russian ("Select Font" before).
    void speaksRussian() {
        QStringList texts;
        runFontCommand([&] {
            texts << parts().fontDialog().windowTitle();
            for (auto* b : parts().fontDialog().findChildren<QAbstractButton*>())
                if (b->isVisible())
                    texts << b->text();
            for (auto* l : chooser()->findChildren<QLabel*>())
                if (l->isVisible() && !l->text().isEmpty())
                    texts << l->text();
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
        QVERIFY(texts.size() > 5);
        texts.removeAll(QStringLiteral("OK")); // the toolkit's Russian keeps it so
        for (const QString& t : texts)
            QVERIFY2(!t.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))),
                     qPrintable(texts.join(" | ")));
    }

    // A face whose name Windows-1251 cannot hold would be stored shortened: it is refused
    // with the general error report, and the font stays as it was (through the seam, as no
    // such face is installed here).
    void nameOutsideTheCodePageIsRefused() {
        const QString before = describe(mainWindow()->textFont());
        QFont chosen(QStringLiteral("明朝"));
        chosen.setPointSize(12);
        {
            FontDialogSeam::Guard seam;
            FontDialogSeam::queue(FontDialogSeam::Choice{chosen, 255});
            parts().action("actionFont")->trigger();
        }
        const auto boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MsgKind::Error);
        QVERIFY2(boxes[0].text.contains(QStringLiteral("明朝")), qPrintable(boxes[0].text));
        QCOMPARE(describe(mainWindow()->textFont()), before);
    }

    // The chooser opens on the face, style and size the text is shown in.
    void opensOnWhatTheTextShows_data() {
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<int>("size");
        QTest::newRow("regular") << false << false << 10;
        QTest::newRow("bold") << true << false << 10;
        QTest::newRow("italic") << false << true << 12;
        QTest::newRow("bold italic") << true << true << 14;
    }
    void opensOnWhatTheTextShows() {
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(int, size);
        mainWindow()->setFontName(QStringLiteral("MS Sans Serif"));
        mainWindow()->setFontSize(size);
        mainWindow()->setFontStyle(bold, italic, false, false);
        QFont shown;
        runFontCommand([&] {
            shown = chooser()->currentFont();
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
        const QFontInfo text(parts().textArea()->font());
        QCOMPARE(shown.family(), text.family());
        QCOMPARE(shown.bold(), bold);
        QCOMPARE(shown.italic(), italic);
        QCOMPARE(shown.pointSize(), size);
        mainWindow()->setFontSize(10);
        mainWindow()->setFontStyle(false, false, false, false);
    }

    // Enter is OK and Esc is Cancel of the whole dialog, in whichever control of the chooser
    // they are pressed; the chooser is there again at the next opening. Without a change,
    // neither OK nor Cancel changes the font, its stored name, its colour or the text.
    void keysInsideTheChooser_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("accepted");
        const char* targets[] = {"family list", "style list",  "size list",
                                 "effect box",  "sample edit", "writing system"};
        for (const char* t : targets) {
            QTest::addRow("Enter in the %s", t) << t << int(Qt::Key_Return) << true;
            QTest::addRow("Esc in the %s", t) << t << int(Qt::Key_Escape) << false;
        }
        QTest::newRow("keypad Enter in the family list")
            << "family list" << int(Qt::Key_Enter) << true;
        QTest::newRow("Enter in the size edit") << "size edit" << int(Qt::Key_Return) << true;
        QTest::newRow("Esc in the size edit") << "size edit" << int(Qt::Key_Escape) << false;
    }
    void keysInsideTheChooser() {
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(bool, accepted);
        mainWindow()->document().setModified(false);
        const QString before = describe(mainWindow()->textFont());
        const QString faceBefore = QFontInfo(parts().textArea()->font()).family();
        for (int round = 0; round < 2; ++round) {
            bool reached = false;
            const bool shown = runFontCommand([&] {
                QWidget* w = control(target);
                if (target == "size edit" && w != nullptr) {
                    QTest::mouseClick(w, Qt::LeftButton); // it takes the focus by a click only
                    reached = focused() == w;
                } else {
                    reached = tabTo(w);
                }
                QTest::keyClick(focused(), Qt::Key(key),
                                key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            });
            QVERIFY2(shown, "the chooser was hidden");
            QVERIFY2(reached, "the control did not take the focus");
            QVERIFY(!parts().fontDialog().isVisible());
            QCOMPARE(parts().fontDialog().result() == QDialog::Accepted, accepted);
            QCOMPARE(describe(mainWindow()->textFont()), before);
            QCOMPARE(QFontInfo(parts().textArea()->font()).family(), faceBefore);
            QVERIFY(!mainWindow()->document().modified());
        }
        QVERIFY(takeBoxes().isEmpty());
    }

    // A size typed into the chooser: OK takes it and nothing else (the name stays the one the
    // program asked for), Cancel drops it.
    void changedSize_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("size");
        QTest::newRow("OK takes the size") << int(Qt::Key_Return) << 14;
        QTest::newRow("Cancel drops it") << int(Qt::Key_Escape) << 10;
    }
    void changedSize() {
        QFETCH(int, key);
        QFETCH(int, size);
        mainWindow()->setFontName(QStringLiteral("MS Sans Serif"));
        mainWindow()->setFontSize(10);
        TextFont expected = mainWindow()->textFont();
        expected.size = size;
        bool reached = false;
        runFontCommand([&] {
            QWidget* sizeEdit = control("size edit");
            QTest::mouseClick(sizeEdit, Qt::LeftButton);
            reached = focused() == sizeEdit;
            QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focused(), "14");
            QTest::keyClick(focused(), Qt::Key(key));
        });
        QVERIFY(reached);
        QCOMPARE(describe(mainWindow()->textFont()), describe(expected));
        QVERIFY(QFontInfo(parts().textArea()->font()).fixedPitch());
    }
};

QTEST_MAIN(TestFontDialog)
#include "test_fontdialog.moc"
