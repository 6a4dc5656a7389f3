/*
 * Feeds text counts to the estimate window and checks the grouped figures, the table of picture
 * sizes per bit depth, and the message that explains a chosen row. One window is shared by all the
 * tests: counts go in through setCounts, a showing puts them on screen, and takeBoxes collects the
 * messages since it was last called. The current row outlives hiding, so tests that move it set it
 * back to 1 at the end. Before each test the counts are zeroed and message capture is switched on;
 * afterwards the window is hidden and the capture cleared.
 */
#include "common/MessageBox.h"
#include "dialogs/EstimateWindow.h"
#include "dialogs/FormParts.h"
#include "dialogs/StringGrid.h"
#include "tests/support/Drive.h"
#include "tests/support/ShownBoxes.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Index 0 is the name for one bit, while grid row 0 is the header, so row r goes with kNames[r -
// 1].
const QStringList kNames = {"Один бит", "Два бита",  "Три бита", "Четыре бита",
                            "Пять бит", "Шесть бит", "Семь бит", "Восемь бит"};

// Clicks the middle of a grid row. Row 0 belongs to the header, a separate widget, and the other
// rows to the viewport, so the event must be sent to the right one of the two. The rectangle is
// used in that widget's own coordinates.
void clickRow(StringGrid* grid, int row, Qt::MouseButton button = Qt::LeftButton) {
    const QRect r = grid->rowRect(row);
    QWidget* target = row == 0 ? static_cast<QWidget*>(grid->horizontalHeader()) : grid->viewport();
    QTest::mouseClick(target, button, {}, r.center());
}

} // namespace

class TestEstimateWindow : public QObject {
    Q_OBJECT
    EstimateWindow* form_ = nullptr;

private slots:
    void initTestCase() { form_ = new EstimateWindow; }
    void cleanupTestCase() { delete form_; }
    // Runs before every data row as well, so no count from an earlier row can show through.
    void init() {
        form_->setCounts({});
        MessageSeam::enable();
    }
    void cleanup() {
        form_->hide();
        MessageSeam::clear();
    }

    void digitGrouping_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "0";
        QTest::newRow("one digit") << 7 << "7";
        QTest::newRow("three digits") << 999 << "999";
        QTest::newRow("four digits") << 1000 << "1 000";
        QTest::newRow("six digits") << 123456 << "123 456";
        QTest::newRow("seven digits") << 1234567 << "1 234 567";
        QTest::newRow("largest") << 2147483647 << "2 147 483 647";
        // The minus sign is no digit: it must not shift the groups or get a blank after it.
        QTest::newRow("negative keeps its sign") << -1234 << "-1 234";
        // Written as a subtraction because 2147483648 doesn't fit an int. The value has no
        // positive counterpart in int either, so grouping can't simply negate it.
        QTest::newRow("smallest") << int(-2147483647 - 1) << "-2 147 483 648";
    }
    void digitGrouping() {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(groupDigits(value), text);
    }

    // Every expected size equals 94 + (total + 80) * 8 / bits, rounded down. For 100 characters at
    // 3 bits: 180 * 8 = 1440, 1440 / 3 = 480, and 480 + 94 = 574. At 7 bits 1440 / 7 gives 205, so
    // 299. Totals below 1 or above 2147483647 make all eight rows read as unavailable.
    void sizesPerDepth_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QStringList>("column1");
        const QString off = QStringLiteral("Запись недоступна");
        QTest::newRow("empty text") << qint64(0) << QStringList(8, off);
        QTest::newRow("negative count") << qint64(-5) << QStringList(8, off);
        QTest::newRow("one character") << qint64(1) << QStringList{">742", ">418", ">310", ">256",
                                                                   ">223", ">202", ">186", ">175"};
        QTest::newRow("100 characters")
            << qint64(100)
            << QStringList{">1 534", ">814", ">574", ">454", ">382", ">334", ">299", ">274"};
        QTest::newRow("12345 characters")
            << qint64(12345) << QStringList{">99 494", ">49 794", ">33 227", ">24 944",
                                            ">19 974", ">16 660", ">14 294", ">12 519"};
        QTest::newRow("300000001 characters")
            << qint64(300000001)
            << QStringList{">2 400 000 742", ">1 200 000 418", ">800 000 310", ">600 000 256",
                           ">480 000 223",   ">400 000 202",   ">342 857 329", ">300 000 175"};
        // The total still fits 32 bits, but the sizes don't: at one bit the result is 17 179 869
        // 910, so the sum needs 64-bit arithmetic.
        QTest::newRow("the largest text")
            << qint64(2147483647)
            << QStringList{">17 179 869 910", ">8 589 935 002", ">5 726 623 366", ">4 294 967 548",
                           ">3 435 974 057",  ">2 863 311 730", ">2 454 267 210", ">2 147 483 821"};
        QTest::newRow("one past the largest text") << qint64(2147483648) << QStringList(8, off);
    }
    void sizesPerDepth() {
        QFETCH(qint64, total);
        QFETCH(QStringList, column1);
        TextCounts counts;
        counts.total = total;
        form_->setCounts(counts);
        form_->show();
        StringGrid* g = FormParts::of(*form_).estimateGrid;
        // cell() takes the column first, then the row; row 0 holds the captions.
        QCOMPARE(g->cell(0, 0), QStringLiteral("Замещение, бит"));
        QCOMPARE(g->cell(1, 0), QStringLiteral("Размер картинки, байт"));
        for (int r = 1; r <= 8; ++r) {
            QCOMPARE(g->cell(0, r), kNames[r - 1]);
            QCOMPARE(g->cell(1, r), column1[r - 1]);
        }
        // The total is shown as a figure even when it is too small or too large for the table to
        // give sizes.
        QCOMPARE(FormParts::of(*form_).totalValue->text(), groupDigits(total));
    }

    // Each showing reads the counters afresh; the current row stays where it was left.
    void eachShowingRefills() {
        form_->setCounts({.printable = 1234567, .control = 1001, .total = 1235569, .lines = 1000});
        form_->show();
        QCOMPARE(FormParts::of(*form_).printableValue->text(), QStringLiteral("1 234 567"));
        QCOMPARE(FormParts::of(*form_).controlValue->text(), QStringLiteral("1 001"));
        QCOMPARE(FormParts::of(*form_).totalValue->text(), QStringLiteral("1 235 569"));
        QCOMPARE(FormParts::of(*form_).linesValue->text(), QStringLiteral("1 000"));
        clickRow(FormParts::of(*form_).estimateGrid, 6);
        // Also empties the list of boxes, so the click leaves nothing for later checks.
        QCOMPARE(takeBoxes().size(), 1);
        form_->close();

        // Fields left out are zero, so the printable figure must fall from 1 234 567 to 0 instead
        // of keeping its old text.
        form_->setCounts({.total = 1});
        form_->show();
        QCOMPARE(FormParts::of(*form_).printableValue->text(), QStringLiteral("0"));
        QCOMPARE(FormParts::of(*form_).totalValue->text(), QStringLiteral("1"));
        QCOMPARE(FormParts::of(*form_).estimateGrid->cell(1, 1), QStringLiteral(">742"));
        QCOMPARE(FormParts::of(*form_).estimateGrid->dataRow(), 6);
        // The selection model counts from 0 without the header, so grid row 6 is its row 5.
        QVERIFY(FormParts::of(*form_).estimateGrid->selectionModel()->isRowSelected(5, {}));
        // The click had gone to the grid, yet a new showing starts at "Ok" again.
        QCOMPARE(form_->focusWidget(), FormParts::of(*form_).okButton);
        FormParts::of(*form_).estimateGrid->setDataRow(1);
    }

    void firstShowingHasRowOne() {
        // A window of its own, because the shared one may already have had its row moved.
        EstimateWindow fresh;
        fresh.show();
        QCOMPARE(FormParts::of(fresh).estimateGrid->dataRow(), 1);
        QVERIFY(FormParts::of(fresh).estimateGrid->selectionModel()->isRowSelected(0, {}));
        // Selecting the first row on opening is not a choice by the user and must bring up no
        // message.
        QVERIFY(takeBoxes().isEmpty());
    }

    void clickOnRowExplainsIt() {
        form_->show();
        clickRow(FormParts::of(*form_).estimateGrid, 4);
        const auto shown = takeBoxes();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].sound, Sound::Information);
        QCOMPARE(shown[0].kind, MsgKind::Information);
        QCOMPARE(shown[0].buttons, MsgButtons::Ok);
        QCOMPARE(shown[0].text, QStringLiteral("Четыре бита:\n\rПоявятся пятна и цветовые полосы; "
                                               "искажение будет ощущаться глазом."));
        QCOMPARE(FormParts::of(*form_).estimateGrid->dataRow(), 4);
        FormParts::of(*form_).estimateGrid->setDataRow(1);
    }

    void clicksThatChooseNothing_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("header row") << 0 << Qt::LeftButton;
        QTest::newRow("right button on a data row") << 5 << Qt::RightButton;
        QTest::newRow("middle button on a data row") << 7 << Qt::MiddleButton;
    }
    void clicksThatChooseNothing() {
        QFETCH(int, row);
        QFETCH(Qt::MouseButton, button);
        form_->show();
        // Row 2 is none of the rows clicked below, so a click that moved the row would show. The
        // check for no boxes also covers this call: setting the row from code must not explain it.
        FormParts::of(*form_).estimateGrid->setDataRow(2);
        clickRow(FormParts::of(*form_).estimateGrid, row, button);
        QVERIFY(takeBoxes().isEmpty());
        QCOMPARE(FormParts::of(*form_).estimateGrid->dataRow(), 2);
    }

    // The row under the press counts, wherever the button is let go.
    void pressRowCountsNotReleaseRow() {
        form_->show();
        StringGrid* g = FormParts::of(*form_).estimateGrid;
        QWidget* vp = g->viewport();
        // Press on row 3, drag to row 5 and let go there: only row 3 may be chosen, with a single
        // message.
        QTest::mousePress(vp, Qt::LeftButton, {}, g->rowRect(3).center());
        QTest::mouseMove(vp, g->rowRect(5).center());
        QTest::mouseRelease(vp, Qt::LeftButton, {}, g->rowRect(5).center());
        const auto shown = takeBoxes();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.startsWith(QStringLiteral("Три бита:\n\r")));
        QCOMPARE(g->dataRow(), 3);
        g->setDataRow(1);
    }

    void arrowKeysExplainEachRowReached() {
        form_->show();
        StringGrid* g = FormParts::of(*form_).estimateGrid;
        g->setDataRow(1);
        g->setFocus();
        struct Step {
            Qt::Key key;
            // The row the key should reach, or 0 when the current row must stay where it is and
            // nothing is shown.
            int row; // 0: no message
        };
        // Starting from row 1 the current row goes 1, 2, 3, 2, 8, 8, 1, 1. Up on the first row,
        // Down on the last and Right change no row, so they bring no message.
        const QList<Step> steps = {{Qt::Key_Up, 0},   {Qt::Key_Down, 2}, {Qt::Key_Down, 3},
                                   {Qt::Key_Up, 2},   {Qt::Key_End, 8},  {Qt::Key_Down, 0},
                                   {Qt::Key_Home, 1}, {Qt::Key_Right, 0}};
        for (const Step& s : steps) {
            QTest::keyClick(g, s.key);
            // Emptied after every key, so each message is matched to the key that caused it.
            const auto shown = takeBoxes();
            if (s.row == 0) {
                QVERIFY(shown.isEmpty());
                continue;
            }
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].sound, Sound::Information);
            QVERIFY2(shown[0].text.startsWith(kNames[s.row - 1] + QStringLiteral(":\n\r")),
                     qPrintable(shown[0].text));
            QCOMPARE(g->dataRow(), s.row);
        }
        g->setDataRow(1);
    }

    void noteLabelExplainsTheTable() {
        form_->show();
        QCOMPARE(FormParts::of(*form_).noteLink->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(FormParts::of(*form_).noteLink, Qt::LeftButton, {}, QPoint(3, 3));
        // The right click must add nothing: one box is expected for the two clicks together.
        QTest::mouseClick(FormParts::of(*form_).noteLink, Qt::RightButton, {}, QPoint(3, 3));
        const auto shown = takeBoxes();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].sound, Sound::Information);
        QCOMPARE(shown[0].kind, MsgKind::Information);
        QCOMPARE(
            shown[0].text,
            QStringLiteral("Щелчок по строке в таблице - получить дополнительную информацию."));
    }

    void keyRightAfterOpening_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter closes") << Qt::Key_Return << true;
        QTest::newRow("keypad Enter closes") << Qt::Key_Enter << true;
        QTest::newRow("Space closes") << Qt::Key_Space << true;
        // A plain QDialog would close on Esc.
        QTest::newRow("Esc does nothing") << Qt::Key_Escape << false;
    }
    void keyRightAfterOpening() {
        QFETCH(Qt::Key, key);
        QFETCH(bool, closes);
        form_->setCounts({.total = 10});
        const bool closed = closedByModal(form_, [&] {
            QCOMPARE(form_->focusWidget(), FormParts::of(*form_).okButton);
            pressKey(form_, key);
        });
        QCOMPARE(closed, closes);
        // Closing with a key must not count as choosing a row, so no explanation may appear.
        QVERIFY(takeBoxes().isEmpty());
    }

    // Tab order: "Ok", then the grid.
    void tabReachesTheGrid() {
        const bool closed = closedByModal(form_, [&] {
            pressKey(form_, Qt::Key_Tab);
            QCOMPARE(form_->focusWidget(), FormParts::of(*form_).estimateGrid);
            pressKey(form_, Qt::Key_Down);
            // Exactly one box: Down moves from row 1 to 2 and explains it, while merely reaching
            // the grid with Tab shows nothing.
            QCOMPARE(takeBoxes().size(), 1);
            // Tab has to leave the grid, not step through its cells.
            pressKey(form_, Qt::Key_Tab);
            QCOMPARE(form_->focusWidget(), FormParts::of(*form_).okButton);
            pressKey(form_, Qt::Key_Return);
        });
        QVERIFY(closed);
        // Down left the shared grid on row 2.
        FormParts::of(*form_).estimateGrid->setDataRow(1);
    }
};

QTEST_MAIN(TestEstimateWindow)
#include "test_estimate_window.moc"
