// The snapshot of the text area's raw text: its lines, and the first line that Windows-1251
// cannot hold, found in one pass that passes plain characters eight at a time. Judged against
// a plain split of the text and the code page's 256 characters.

#include "common/CommandFailure.h"
#include "common/TextSnapshot.h"
#include "common/Win1251.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

const QChar kBreak = QChar::ParagraphSeparator;

const QSet<QChar>& codePage() {
    static const QSet<QChar> page = [] {
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString chars = toUnicode(all);
        return QSet<QChar>(chars.begin(), chars.end());
    }();
    return page;
}

// The failure's text, or an empty one.
QString failureOf(const TextSnapshot& snapshot) {
    try {
        snapshot.checkLines();
    } catch (const CommandFailure& e) {
        return e.text;
    }
    return QString();
}

// What the snapshot of `raw` with `count` lines must give: its lines, and the failure of the
// first one holding a character outside the code page.
void compareWithSplit(const QString& raw, qsizetype count, const QByteArray& what) {
    const QStringList lines = raw.split(kBreak);
    const qsizetype expected = std::min<qsizetype>(count, lines.size());
    const TextSnapshot snapshot(raw, count);
    QVERIFY2(snapshot.count() == expected, what);
    QString failure;
    for (qsizetype i = 0; i < expected && failure.isEmpty(); ++i)
        for (qsizetype k = 0; k < lines[i].size(); ++k)
            if (!codePage().contains(lines[i][k])) {
                failure = QStringLiteral("В строке %1 (позиция %2) ").arg(i + 1).arg(k + 1);
                break;
            }
    const QString found = failureOf(snapshot);
    if (failure.isEmpty()) {
        QVERIFY2(found.isEmpty(), what + ": " + found.toUtf8());
        for (qsizetype i = 0; i < expected; ++i) {
            QVERIFY2(snapshot.lineSize(i) == lines[i].size(), what);
            QVERIFY2(snapshot.line(i) == toWin1251(lines[i]), what);
        }
    } else {
        QVERIFY2(found.startsWith(failure), what + ": " + found.toUtf8());
    }
}

// Around the plain ranges' edges, the line break, and characters of the code page outside
// them (Ё, ё, №, the no-break space).
const char16_t kEdges[] = {0x0000, 0x007F, 0x0080, 0x00A0, 0x0401, 0x040F, 0x0410, 0x044F,
                           0x0450, 0x0451, 0x045F, 0x0460, 0x2116, 0x200C, 0xFFFF, 0x2029};

} // namespace

class TestTextSnapshot : public QObject {
    Q_OBJECT
private slots:
    // One character of each kind at every place of a block of eight and the next one.
    void oneCharacterAnywhere_data() {
        QTest::addColumn<char16_t>("ch");
        for (char16_t c : kEdges)
            QTest::addRow("U+%04X", unsigned(c)) << c;
    }
    void oneCharacterAnywhere() {
        QFETCH(char16_t, ch);
        for (int at = 0; at < 24; ++at) {
            QString raw =
                QStringLiteral("abcdefghабвгдежзijklmnop") + kBreak + QStringLiteral("qrstuvwxyz");
            raw[at] = QChar(ch);
            compareWithSplit(raw, raw.count(kBreak) + 1, "at " + QByteArray::number(at));
        }
    }

    // Texts of random shape, some with fewer lines asked for than they hold.
    void randomTexts() {
        QRandomGenerator rng(17);
        for (int n = 0; n < 3000; ++n) {
            QString raw;
            const int length = int(rng.bounded(120));
            for (int i = 0; i < length; ++i) {
                const quint32 pick = rng.bounded(100);
                if (pick < 3)
                    raw += QChar(kEdges[rng.bounded(int(std::size(kEdges)))]);
                else if (pick < 8)
                    raw += kBreak;
                else if (pick < 40)
                    raw += QChar(char16_t(0x410 + rng.bounded(0x40)));
                else
                    raw += QChar(char16_t(32 + rng.bounded(95)));
            }
            const qsizetype lines = raw.count(kBreak) + 1;
            const qsizetype count = rng.bounded(4) == 0 ? rng.bounded(int(lines) + 1) : lines;
            compareWithSplit(raw, count, "text " + QByteArray::number(n));
            if (QTest::currentTestFailed())
                return;
        }
    }

    void emptyText() {
        compareWithSplit(QString(), 0, "no lines");
        compareWithSplit(QString(), 1, "one empty line");
        compareWithSplit(QString(kBreak), 2, "two empty lines");
    }
};

QTEST_APPLESS_MAIN(TestTextSnapshot)
#include "test_textsnapshot.moc"
