// What zorvel-cli leaves of a password and of a sealed text's plaintext in its memory at the
// end of a run: a core taken with gdb at its exit_group, every mapping in it, counted for the
// secrets' bytes. Real processes with the product's own key derivation.

#include "tests/support/Cores.h"
#include "tests/support/Files.h"
#include "tests/support/ImageMagick.h"
#include "tests/support/Process.h"

#include <QTemporaryDir>
#include <QTest>

class TestCliMemory : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QByteArray password_;
    QByteArray plaintext_; // a line of the sealed text and the sealed file's bytes
    QString path(const QString& name) const { return dir_.filePath(name); }

    ProgramResult cli(const QStringList& args) {
        return runProgram(ZORVEL_CLI, utf8Arguments(args), {.timeoutMs = 300000});
    }

private slots:
    void initTestCase() {
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        if (const QString why = coresUnavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        password_ = secretWord(20);
        plaintext_ = "secret note " + secretWord(24);
        QVERIFY(writeWhole(path("pw"), password_ + '\n'));
        QVERIFY(writeWhole(path("text.txt"), "first line\r\n" + plaintext_ + "\r\nlast line\r\n"));
        QVERIFY(writeWhole(path("data.bin"), plaintext_));
        QString error;
        QVERIFY2(convert({"-size", "400x300", "xc:gray", "+noise", "Random",
                          "BMP3:" + path("plain.bmp")},
                         &error),
                 qPrintable(error));
        // The records the extractions read, made by the program itself.
        const QString pw = path("pw");
        for (const auto& [name, extra] :
             {std::pair{QStringLiteral("ordinary.bmp"), QStringList{path("text.txt")}},
              std::pair{QStringLiteral("sealed.bmp"), QStringList{path("text.txt"), "--seal"}},
              std::pair{QStringLiteral("sealedfile.bmp"),
                        QStringList{"--file", path("data.bin"), "--seal"}}}) {
            QVERIFY(QFile::copy(path("plain.bmp"), path(name)));
            const ProgramResult hidden =
                cli(QStringList{"hide", path(name)} + extra + QStringList{"--password-file", pw});
            QVERIFY2(hidden.code == 0, qPrintable(hidden.err));
        }
    }

    void coreAtTheEnd_data() {
        QTest::addColumn<QString>("picture");  // copied for the run as RUN
        QTest::addColumn<QStringList>("args"); // PW is the password file
        QTest::addColumn<bool>("sealed");      // the plaintext is a sealed one: none may stay
        QTest::addColumn<QString>("output");   // where the plaintext must come out: "out" or
                                               // "stdout"; empty for a hide
        const QStringList hide{"hide", "RUN", "TEXT", "--password-file", "PW"};
        const QStringList extract{"extract", "RUN", "--password-file", "PW"};
        QTest::newRow("hide") << "plain.bmp" << hide << false << QString();
        QTest::newRow("hide --seal")
            << "plain.bmp" << hide + QStringList{"--seal"} << true << QString();
        QTest::newRow("hide --file --seal")
            << "plain.bmp"
            << QStringList{"hide", "RUN", "--file", "DATA", "--password-file", "PW", "--seal"}
            << true << QString();
        QTest::newRow("extract") << "ordinary.bmp" << extract + QStringList{"--output", "OUT"}
                                 << false << "out";
        QTest::newRow("extract, sealed, --output")
            << "sealed.bmp" << extract + QStringList{"--output", "OUT"} << true << "out";
        QTest::newRow("extract, sealed, to standard output")
            << "sealed.bmp" << extract << true << "stdout";
        QTest::newRow("extract --file-out, sealed file")
            << "sealedfile.bmp" << extract + QStringList{"--file-out", "OUT"} << true << "out";
    }
    void coreAtTheEnd() {
        QFETCH(QString, picture);
        QFETCH(QStringList, args);
        QFETCH(bool, sealed);
        QFETCH(QString, output);
        const QString run = path("run.bmp");
        QFile::remove(run);
        QFile::remove(path("out"));
        QVERIFY(QFile::copy(path(picture), run));
        for (QString& a : args)
            a = a == "RUN"    ? run
                : a == "PW"   ? path("pw")
                : a == "TEXT" ? path("text.txt")
                : a == "DATA" ? path("data.bin")
                : a == "OUT"  ? path("out")
                              : a;
        const QString core = path("core");
        const CoreRun taken = coreAtExit(QStringLiteral(ZORVEL_CLI), args, core);
        QVERIFY2(taken.taken, qPrintable(taken.error));
        // The run did its work: a hide leaves a record, an extraction gives the text.
        if (output.isEmpty())
            QVERIFY2(QString::fromUtf8(taken.output).contains(QStringLiteral("Шифрование успешно")),
                     taken.output.constData());
        else if (output == "stdout")
            QVERIFY2(taken.output.contains(plaintext_), taken.output.constData());
        else
            QVERIFY2(readWhole(path(output)).contains(plaintext_), taken.output.constData());
        // The core is the run's: its picture's name is in its arguments.
        QVERIFY(occurrences(core, QFile::encodeName(run)) > 0);
        for (const QByteArray& form : memoryForms(password_))
            QCOMPARE(occurrences(core, form), 0);
        if (sealed)
            for (const QByteArray& form : memoryForms(plaintext_))
                QCOMPARE(occurrences(core, form), 0);
        QFile::remove(core);
    }
};

QTEST_GUILESS_MAIN(TestCliMemory)
#include "test_cli_memory.moc"
