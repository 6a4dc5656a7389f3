#include "dialogs/FormParts.h"
#include "dialogs/ProgressWindow.h"

#include <QFrame>
#include <QTest>

namespace {

// Moves the pointer to `global` over the panel, as a user's hand would: the position the
// panel sees depends on where the window is at that moment.
void pointerTo(ProgressWindow& form, QPoint global) {
    QTest::mouseMove(FormParts::of(form).panel, FormParts::of(form).panel->mapFromGlobal(global));
}

} // namespace

class TestProgressWindow : public QObject {
    Q_OBJECT
private slots:
    void newShowingStartsAtZero() {
        ProgressWindow form;
        form.show();
        QCOMPARE(FormParts::of(form).gauge->progress(), 0);
        form.setProgress(40);
        form.setProgress(80);
        form.close();
        QVERIFY(!form.isVisible());
        form.show();
        QCOMPARE(FormParts::of(form).gauge->progress(), 0);
        QCOMPARE(FormParts::of(form).gauge->text(), QStringLiteral("0%"));
    }

    void showingWhileVisibleKeepsTheValue() {
        ProgressWindow form;
        form.show();
        form.setProgress(55);
        form.show();
        form.raise();
        QCOMPARE(FormParts::of(form).gauge->progress(), 55);
    }

    void progressIsClamped_data() {
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("shown");
        QTest::newRow("below 0") << -7 << "0%";
        QTest::newRow("0") << 0 << "0%";
        QTest::newRow("middle") << 57 << "57%";
        QTest::newRow("100") << 100 << "100%";
        QTest::newRow("above 100") << 250 << "100%";
        QTest::newRow("far above") << 2147483647 << "100%";
    }
    void progressIsClamped() {
        QFETCH(int, set);
        QFETCH(QString, shown);
        ProgressWindow form;
        form.show();
        form.setProgress(33);
        form.setProgress(set);
        QCOMPARE(FormParts::of(form).gauge->text(), shown);
    }

    void anyButtonDragsByThePanel_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<QPoint>("grab"); // on the strip of panel around the gauge
        QTest::newRow("left, above the gauge")
            << Qt::LeftButton << Qt::KeyboardModifiers() << QPoint(250, 4);
        QTest::newRow("right, below the gauge")
            << Qt::RightButton << Qt::KeyboardModifiers() << QPoint(100, 36);
        QTest::newRow("middle with Ctrl, left of the gauge")
            << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ControlModifier) << QPoint(1, 20);
        QTest::newRow("left with Shift, right of the gauge")
            << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPoint(504, 20);
    }
    void anyButtonDragsByThePanel() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(QPoint, grab);
        ProgressWindow form;
        form.move(200, 150);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint start = form.pos();
        const QPoint global = FormParts::of(form).panel->mapToGlobal(grab);

        QTest::mousePress(FormParts::of(form).panel, button, mods, grab);
        QVERIFY(form.dragging());
        QCOMPARE(form.dragStart(), grab);
        pointerTo(form, global + QPoint(30, 20));
        QCOMPARE(form.pos(), start + QPoint(30, 20));
        pointerTo(form, global + QPoint(-45, 70)); // the grabbed point stays under the pointer
        QCOMPARE(form.pos(), start + QPoint(-45, 70));
        QTest::mouseRelease(FormParts::of(form).panel, button, mods,
                            FormParts::of(form).panel->mapFromGlobal(global + QPoint(-45, 70)));
        QVERIFY(!form.dragging());

        pointerTo(form, global + QPoint(100, 100)); // no button held: stays
        QCOMPARE(form.pos(), start + QPoint(-45, 70));
    }

    void pressOnTheGaugeDoesNotDrag() {
        ProgressWindow form;
        form.move(200, 150);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint start = form.pos();
        QTest::mousePress(FormParts::of(form).gauge, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!form.dragging());
        QTest::mouseMove(FormParts::of(form).gauge, QPoint(60, 15));
        QTest::mouseRelease(FormParts::of(form).gauge, Qt::LeftButton, {}, QPoint(60, 15));
        QCOMPARE(form.pos(), start);
    }

    void movingWithoutButtonDoesNotMove() {
        ProgressWindow form;
        form.move(200, 150);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint start = form.pos();
        QTest::mouseMove(FormParts::of(form).panel, QPoint(5, 5));
        QTest::mouseMove(FormParts::of(form).panel, QPoint(300, 38));
        QCOMPARE(form.pos(), start);
    }

    // A drag cut short by closing the window does not carry over to the next showing.
    void newShowingEndsAnInterruptedDrag() {
        ProgressWindow form;
        form.move(200, 150);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mousePress(FormParts::of(form).panel, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(form.dragging());
        form.close();
        form.show();
        QVERIFY(!form.dragging());
        const QPoint start = form.pos();
        form.panelMouseMove({}, 80, 30);
        QCOMPARE(form.pos(), start);
    }

    void firstShowingIsCentred() {
        ProgressWindow form;
        form.show();
        const QRect screen = form.screen()->geometry();
        QCOMPARE(form.size(), QSize(505, 41));
        // Each half is rounded down before subtracting: a 1920 wide screen gives 960 - 252 = 708,
        // whereas (1920 - 505) / 2 would give 707.
        QCOMPARE(form.x(), screen.width() / 2 - 505 / 2);
        QCOMPARE(form.y(), screen.height() / 2 - 41 / 2);
    }
};

// The moc include has to follow, because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestProgressWindow)
#include "test_progress_window.moc"
