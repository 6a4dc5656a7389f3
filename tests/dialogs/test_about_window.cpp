#include "common/MessageBox.h"
#include "dialogs/AboutWindow.h"
#include "tests/support/Drive.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestAboutWindow : public QObject {
    Q_OBJECT
    AboutWindow* form = nullptr;
    MessageSeam::Guard messages;

private slots:
    void initTestCase() { form = new AboutWindow; }
    void cleanupTestCase() { delete form; }
    void cleanup() { form->hide(); }

    void keysRightAfterOpening_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter closes") << Qt::Key_Return << true;
        QTest::newRow("keypad Enter closes") << Qt::Key_Enter << true;
        QTest::newRow("Space closes") << Qt::Key_Space << true;
        QTest::newRow("Esc leaves it open") << Qt::Key_Escape << false;
        QTest::newRow("Tab leaves it open") << Qt::Key_Tab << false;
    }
    void keysRightAfterOpening() {
        QFETCH(Qt::Key, key);
        QFETCH(bool, closes);
        const bool closed = ClosedByModal(form, [&] {
            QCOMPARE(form->focusWidget(), form->okButton);
            Key(form, key);
        });
        QCOMPARE(closed, closes);
    }

    // "Ok" is the only control that takes the focus, on every showing.
    void focusStaysOnOk() {
        const bool closed = ClosedByModal(form, [&] {
            Key(form, Qt::Key_Tab);
            Key(form, Qt::Key_Backtab);
            QTest::mouseClick(form->contactLine, Qt::LeftButton);
            QTest::mouseClick(form->panel, Qt::LeftButton);
            QCOMPARE(form->focusWidget(), form->okButton);
            QTest::mouseClick(form->okButton, Qt::LeftButton);
        });
        QVERIFY(closed);
        QVERIFY(ClosedByModal(form, [&] { Key(form, Qt::Key_Return); }));
    }

    void closeButtonCloses() {
        QVERIFY(ClosedByModal(form, [&] { form->close(); }));
        QVERIFY(MessageSeam::takeEvents().isEmpty());
    }

    // The labels are laid out in fixed places: each must fit inside the panel.
    void linesFitThePanel() {
        form->show();
        for (QLabel* l : form->panel->findChildren<QLabel*>()) {
            QVERIFY2(!l->text().isEmpty(), qPrintable(l->objectName()));
            QVERIFY2(l->geometry().right() < form->panel->width() - 4, qPrintable(l->text()));
        }
        const QLabel* contact = form->contactLine;
        QVERIFY(contact->text().contains(QLatin1Char('@')));
        QVERIFY(contact->fontMetrics().horizontalAdvance(contact->text()) <
                contact->contentsRect().width());
    }
};

QTEST_MAIN(TestAboutWindow)
#include "test_about_window.moc"
