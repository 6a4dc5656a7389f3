// How much text a picture holds: the sizes the estimate shows and the largest text that fits,
// both checked against the depth rule.

#include "codec/Capacity.h"

#include <QTest>

class TestCapacity : public QObject {
    Q_OBJECT
private slots:
    // The sizes the estimate window and `zorvel-cli estimate` show for depths 1 to 8, up to
    // the largest text, whose figures 32 bits do not hold.
    void estimateSize_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::newRow("one character")
            << qint64(1) << QList<qint64>{742, 418, 310, 256, 223, 202, 186, 175};
        QTest::newRow("hundred characters")
            << qint64(100) << QList<qint64>{1534, 814, 574, 454, 382, 334, 299, 274};
        QTest::newRow("12345 characters")
            << qint64(12345)
            << QList<qint64>{99494, 49794, 33227, 24944, 19974, 16660, 14294, 12519};
        QTest::newRow("300000001 characters, past 2^31 bits")
            << qint64(300000001) << QList<qint64>{2400000742, 1200000418, 800000310, 600000256,
                                                  480000223,  400000202,  342857329, 300000175};
        QTest::newRow("the largest text")
            << qint64(2147483647) << QList<qint64>{17179869910, 8589935002, 5726623366, 4294967548,
                                                   3435974057,  2863311730, 2454267210, 2147483821};
    }
    void estimateSize() {
        QFETCH(qint64, total);
        QFETCH(QList<qint64>, sizes);
        for (int r = 1; r <= 8; ++r)
            QCOMPARE(neededPictureSize(total, r), sizes[r - 1]);
    }

    // A picture of S(r) bytes takes the text at depth r or less with a 74-character password.
    void estimateSizeMatchesTheDepthRule() {
        for (int64_t total : {int64_t(3), int64_t(100), int64_t(12345), int64_t(1000000),
                              int64_t(300000001), int64_t(2147483647)})
            for (int r = 1; r <= 8; ++r) {
                const int depth = computeDepth(neededPictureSize(total, r), 74, total);
                QVERIFY2(depth >= 1 && depth <= r,
                         qPrintable(QString("%1 at %2").arg(total).arg(r)));
            }
    }

    // The largest count that fits and the next one, both checked against the codec's rule.
    void charsThatFitEachDepth_data() {
        QTest::addColumn<qint64>("fileSize");
        QTest::newRow("just above the header") << qint64(95);
        QTest::newRow("small") << qint64(1000);
        QTest::newRow("odd size") << qint64(123457);
        QTest::newRow("one megabyte") << qint64(1 << 20);
        QTest::newRow("3 GiB, past 32 bits") << (qint64(3) << 30);
    }
    void charsThatFitEachDepth() {
        QFETCH(qint64, fileSize);
        for (int d = 1; d <= 8; ++d) {
            const int64_t chars = charsThatFit(fileSize, d);
            if (chars > 0) {
                const int depth = computeDepth(fileSize, 74, chars);
                QVERIFY2(depth >= 1 && depth <= d, qPrintable(QString::number(d)));
            }
            const int next = computeDepth(fileSize, 74, chars + 1);
            QVERIFY2(next == 0 || next > d, qPrintable(QString::number(d)));
        }
    }
    void charsThatFitSmallPictures() {
        QCOMPARE(charsThatFit(94, 8), int64_t(0));
        QCOMPARE(charsThatFit(50, 1), int64_t(0));
        // A one-character password: the documented 167-byte fit of three characters.
        QCOMPARE(charsThatFit(167, 1, 1), int64_t(3));
        QCOMPARE(charsThatFit(166, 1, 1), int64_t(2));
    }
};

QTEST_GUILESS_MAIN(TestCapacity)
#include "test_capacity.moc"
