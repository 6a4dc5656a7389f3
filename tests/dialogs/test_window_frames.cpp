#include "dialogs/AboutWindow.h"
#include "dialogs/EstimateWindow.h"
#include "dialogs/ExtractPasswordDialog.h"
#include "dialogs/HidePasswordDialog.h"
#include "dialogs/ProgressWindow.h"

#include <QTest>
#include <functional>
#include <memory>

using MakeWindow = std::function<QWidget*()>;
// Lets the factory travel through addColumn() and QFETCH, which need a registered metatype.
Q_DECLARE_METATYPE(MakeWindow)

// Each window's client area and frame: the user can neither resize it nor minimise or
// maximise it.
class TestWindowFrames : public QObject {
    Q_OBJECT
private slots:
    void clientAreaAndFrame_data() {
        QTest::addColumn<MakeWindow>("make");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<bool>("dialog"); // else the frameless progress strip
        QTest::newRow("password before hiding")
            << MakeWindow([] { return new HidePasswordDialog; }) << QSize(210, 212) << true;
        QTest::newRow("password before extracting")
            << MakeWindow([] { return new ExtractPasswordDialog; }) << QSize(170, 90) << true;
        QTest::newRow("progress") << MakeWindow([] { return new ProgressWindow; }) << QSize(505, 41)
                                  << false;
        QTest::newRow("about") << MakeWindow([] { return new AboutWindow; }) << QSize(243, 213)
                               << true;
        QTest::newRow("estimate") << MakeWindow([] { return new EstimateWindow; })
                                  << QSize(301, 382) << true;
    }
    void clientAreaAndFrame() {
        QFETCH(MakeWindow, make);
        QFETCH(QSize, client);
        QFETCH(bool, dialog);
        const std::unique_ptr<QWidget> w(make());
        w->show();
        QCOMPARE(w->size(), client);
        QCOMPARE(w->minimumSize(), client);
        QCOMPARE(w->maximumSize(), client);
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        if (dialog) {
            QCOMPARE(w->windowType(), Qt::Dialog);
            QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
            QVERIFY(flags.testFlag(Qt::WindowTitleHint));
            QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(!static_cast<QDialog*>(w.get())->isSizeGripEnabled());
        } else {
            QCOMPARE(w->windowType(), Qt::Tool);
            QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        }
    }
};

QTEST_MAIN(TestWindowFrames)
#include "test_window_frames.moc"
