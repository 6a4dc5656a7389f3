/*
 * Opens the about window in its modal loop and checks which keys and clicks close it, where the
 * focus sits, and that its texts are right and fit. One window serves all the tests and is hidden
 * after each, so every test, and every data row, starts from a new showing of the same object.
 * That also brings out state that would leak from one showing into the next. Controls are reached
 * through FormParts or, for the text lines, by object name.
 */
#include "common/MessageBox.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/FormParts.h"
#include "tests/support/Drive.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestAboutWindow : public QObject {
    Q_OBJECT
    AboutWindow* form_ = nullptr;
    // A member, so it stays in force for as long as the test object and covers every showing.
    MessageSeam::Guard messages_;

private slots:
    void initTestCase() { form_ = new AboutWindow; }
    // Runs before QTEST_MAIN's application object is destroyed, which a widget must not outlive.
    void cleanupTestCase() { delete form_; }
    void cleanup() { form_->hide(); }

    void keysRightAfterOpening_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("closes");
        // Qt gives the main and the keypad Enter different key codes, so each needs its own row.
        QTest::newRow("Enter closes") << Qt::Key_Return << true;
        QTest::newRow("keypad Enter closes") << Qt::Key_Enter << true;
        QTest::newRow("Space closes") << Qt::Key_Space << true;
        // A plain QDialog closes on Esc; this window must not.
        QTest::newRow("Esc leaves it open") << Qt::Key_Escape << false;
        QTest::newRow("Tab leaves it open") << Qt::Key_Tab << false;
    }
    void keysRightAfterOpening() {
        QFETCH(Qt::Key, key);
        QFETCH(bool, closes);
        const bool closed = closedByModal(form_, [&] {
            // A failed check in here leaves only the steps, not the test function around them.
            QCOMPARE(form_->focusWidget(), FormParts::of(*form_).okButton);
            pressKey(form_, key);
        });
        QCOMPARE(closed, closes);
    }

    // "Ok" is the only control that takes the focus, on every showing.
    void focusStaysOnOk() {
        const bool closed = closedByModal(form_, [&] {
            pressKey(form_, Qt::Key_Tab);
            pressKey(form_, Qt::Key_Backtab);
            // Clicking a label or the bare panel must not take the focus away either.
            QTest::mouseClick(FormParts::of(*form_).contactLine, Qt::LeftButton);
            QTest::mouseClick(FormParts::of(*form_).panel, Qt::LeftButton);
            QCOMPARE(form_->focusWidget(), FormParts::of(*form_).okButton);
            QTest::mouseClick(FormParts::of(*form_).okButton, Qt::LeftButton);
        });
        QVERIFY(closed);
        // On the second showing Enter goes to the focused control, so it closes the window only if
        // "Ok" has the focus again.
        QVERIFY(closedByModal(form_, [&] { pressKey(form_, Qt::Key_Return); }));
    }

    void closeButtonCloses() {
        QVERIFY(closedByModal(form_, [&] { form_->close(); }));
        QVERIFY(MessageSeam::takeEvents().isEmpty());
    }

    // The texts the window is made for, and the version and licence beside them.
    void texts_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("purpose") << "purposeLine"
                                 << "Программа позволяет";
        QTest::newRow("store") << "storeLine"
                               << "сохранять (и читать) текстовые";
        QTest::newRow("bmp") << "bmpLine"
                             << "данные в файлы типа \"*.bmp\",";
        QTest::newRow("protection") << "protectionLine"
                                    << "при этом есть возможность";
        QTest::newRow("password") << "passwordLine"
                                  << "защиты паролем.";
        QTest::newRow("thanks") << "thanksLine"
                                << "Благодарю за использование";
        QTest::newRow("product") << "productLine"
                                 << "моего продукта.";
        QTest::newRow("version and licence")
            << "versionLine" << QStringLiteral("Версия %1, лицензия MIT").arg(EXPECTED_VERSION);
    }
    void texts() {
        QFETCH(QString, line);
        QFETCH(QString, text);
        QCOMPARE(form_->windowTitle(), QStringLiteral("О программе \"Зорвел\""));
        const auto* label = form_->findChild<QLabel*>(line);
        // findChild gives null if a label is renamed, so this has to stop the test before the text
        // is read.
        QVERIFY(label);
        QCOMPARE(label->text(), text);
    }

    // The labels are laid out in fixed places: each must fit inside the panel.
    void linesFitThePanel() {
        form_->show();
        for (QLabel* l : FormParts::of(*form_).panel->findChildren<QLabel*>()) {
            QVERIFY2(!l->text().isEmpty(), qPrintable(l->objectName()));
            // right() is the last pixel inside the label: in a panel 300 wide it may be 295 at
            // most.
            QVERIFY2(l->geometry().right() < FormParts::of(*form_).panel->width() - 4,
                     qPrintable(l->text()));
        }
        const QLabel* contact = FormParts::of(*form_).contactLine;
        QVERIFY(contact->text().contains(QLatin1Char('@')));
        // A label can lie inside the panel and still cut its text off, so the text's own width is
        // measured against the room within the label.
        QVERIFY(contact->fontMetrics().horizontalAdvance(contact->text()) <
                contact->contentsRect().width());
    }
};

QTEST_MAIN(TestAboutWindow)
#include "test_about_window.moc"
