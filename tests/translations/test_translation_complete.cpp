// Each translation in the tree is the one lupdate makes of the sources as they are, and every
// text in it is translated: a new text said without its translation fails here, and so does
// a translation that leaves out or adds a placeholder.

#include "tests/support/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Reads Qt .ts files into flat lists of Message and judges them in two data-driven tests, each run
// once per file of the build's list. One test lets lupdate work on a temporary copy and compares
// the result with the tree's file; the other looks only at the tree's file, at its types, number
// of forms, empty texts and placeholders. Both go through messagesOf, which leaves the characters
// to textOf and reports broken XML through an error string the tests check before they trust the
// list. Findings are gathered and shown together, so one run names every bad text.
struct Message {
    QString context;
    QString source;
    QStringList translations; // one, or the plural forms
    QString type;             // "unfinished", "vanished", "obsolete", or empty when done
    bool numerus = false;
};

// Character data with lupdate's <byte value="xd"/> for the characters XML cannot hold.
QString textOf(QXmlStreamReader& xml) {
    // The reader must stand on a start element. Its name is kept first, since readNext moves on,
    // and the loop ends at the end tag of that name; the end of a nested byte element is passed
    // over. The value "xd" loses its x and is read as hexadecimal d, which is 13, a carriage
    // return. Broken XML yields Invalid and ends the loop too.
    QString text;
    const QString element = xml.name().toString();
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("byte"))
            text += QChar(xml.attributes().value("value").mid(1).toUInt(nullptr, 16));
        else if (xml.isEndElement() && xml.name() == element)
            break;
    }
    return text;
}

// One forward pass: a context's name stays in force for the messages after it until the next name.
// The source, translation and numerusform branches fill the last message, so they rely on a
// message element having come before them.
QList<Message> messagesOf(const QByteArray& ts, QString* error) {
    QList<Message> messages;
    QXmlStreamReader xml(ts);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = textOf(xml);
        } else if (xml.name() == QLatin1String("message")) {
            Message m;
            m.context = context;
            m.numerus = xml.attributes().value("numerus") == QLatin1String("yes");
            messages << m;
        } else if (xml.name() == QLatin1String("source")) {
            messages.last().source = textOf(xml);
        } else if (xml.name() == QLatin1String("translation")) {
            // The type is read before textOf, which moves the reader off the element that holds
            // the attributes. For a counted message the text is left unread here, because textOf
            // would swallow the numerusform elements that the main loop has to meet one by one.
            messages.last().type = xml.attributes().value("type").toString();
            if (!messages.last().numerus)
                messages.last().translations << textOf(xml);
        } else if (xml.name() == QLatin1String("numerusform")) {
            messages.last().translations << textOf(xml);
        }
    }
    // Written only on failure, so one string can serve several calls and a later good parse does
    // not wipe out an earlier error.
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

QStringList placeholders(const QString& text) {
    static const QRegularExpression kMark(QStringLiteral("%L?[0-9]"));
    QStringList marks;
    for (const QRegularExpressionMatch& m : kMark.globalMatch(text))
        marks << m.captured();
    // Sorted and without repeats, so a translation may reorder or repeat its marks: "%L2 of %1,
    // %1" gives "%1", "%L2". %1 and %L1 count as different, and %n is not matched, so a plural
    // form may leave the number out.
    marks.sort();
    marks.removeDuplicates();
    return marks;
}

QStringList tsFiles() {
    return QString::fromUtf8(ZORVEL_TS_FILES).split(QLatin1Char('|'));
}

} // namespace

class TestTranslationComplete : public QObject {
    Q_OBJECT

private slots:
    void inStepWithTheSources_data() {
        QTest::addColumn<QString>("ts");
        for (const QString& ts : tsFiles())
            QTest::newRow(qPrintable(QFileInfo(ts).fileName())) << ts;
    }
    // lupdate over the sources, into a copy of the tree's file, must change nothing.
    void inStepWithTheSources() {
        QFETCH(QString, ts);
        // lupdate rewrites the file given after -ts, so it gets a copy and the tree stays
        // untouched; the directory goes away with this object.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath(QFileInfo(ts).fileName());
        QVERIFY(QFile::copy(ts, copy));
        QProcess lupdate;
        lupdate.setWorkingDirectory(QStringLiteral(ZORVEL_SOURCE_DIR));
        lupdate.start(QStringLiteral(ZORVEL_LUPDATE),
                      QString::fromUtf8(ZORVEL_LUPDATE_ARGS).split(QLatin1Char('|')) +
                          QStringList{QStringLiteral("-ts"), copy});
        // False after two minutes, and also when the program could not be started. The exit code
        // below means something only after a normal exit, hence the check of both.
        QVERIFY(lupdate.waitForFinished(120000));
        QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
                 lupdate.readAllStandardError().constData());
        const QByteArray made = readWhole(copy);
        QString error;
        QStringList differences;
        const QList<Message> tree = messagesOf(readWhole(ts), &error);
        // A finished message has no type, so whatever lupdate marked in the copy, a new text or
        // one gone from the sources, is listed here.
        for (const Message& m : messagesOf(made, &error))
            if (!m.type.isEmpty())
                differences << m.context + QStringLiteral(": ") + m.source;
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Comes before the comparison of bytes because it names the texts. The two-argument arg()
        // fills both marks in one pass, so a %1 inside a listed source text stays as it is.
        QVERIFY2(differences.isEmpty(),
                 qPrintable(QStringLiteral("texts of the sources with no translation in %1 (run "
                                           "the build's update_translations target and "
                                           "translate them):\n%2")
                                .arg(ts, differences.join(QLatin1Char('\n')))));
        // Catches what the list above cannot show, as any byte that differs counts, even in parts
        // of the file messagesOf skips.
        QVERIFY2(made == readWhole(ts),
                 qPrintable(QStringLiteral("%1 is not what lupdate makes of the sources: run the "
                                           "build's update_translations target")
                                .arg(ts)));
        // A file with no messages would pass the checks above without proving anything.
        QVERIFY(!tree.isEmpty());
    }

    void everyTextTranslated_data() {
        QTest::addColumn<QString>("ts");
        for (const QString& ts : tsFiles())
            QTest::newRow(qPrintable(QFileInfo(ts).fileName())) << ts;
    }
    void everyTextTranslated() {
        QFETCH(QString, ts);
        QString error;
        QStringList faults;
        for (const Message& m : messagesOf(readWhole(ts), &error)) {
            const QString where = m.context + QStringLiteral(": ") + m.source.left(60);
            if (!m.type.isEmpty())
                faults << QStringLiteral("%1 (%2)").arg(where, m.type);
            // English has two forms of a counted word.
            if (m.translations.size() != (m.numerus ? 2 : 1))
                faults << QStringLiteral("%1 (%2 forms)").arg(where).arg(m.translations.size());
            // A source of blanks alone may have a translation of blanks, but not one of zero
            // length: " " for " " passes and "" does not. For any other source, blanks alone count
            // as empty. Each plural form is checked by itself against the same source.
            for (const QString& t : m.translations) {
                if (t.trimmed().isEmpty() && !m.source.trimmed().isEmpty())
                    faults << where + QStringLiteral(" (empty)");
                else if (t.isEmpty())
                    faults << where + QStringLiteral(" (empty)");
                if (placeholders(t) != placeholders(m.source))
                    faults << QStringLiteral("%1 (placeholders %2, translated %3)")
                                  .arg(where, placeholders(m.source).join(QLatin1Char(' ')),
                                       placeholders(t).join(QLatin1Char(' ')));
            }
        }
        // A parse error cuts the list short, so it is reported ahead of faults drawn from only
        // part of the file.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// No window is made here, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestTranslationComplete)
#include "test_translation_complete.moc"
