// What the window keeps of a password and of a sealed text's plaintext: cores of this test's
// own process, which runs the program's windows, taken with gdb after a sealed text is
// opened, after "Создать", after a wrong password and at closing. The test holds neither
// secret itself: both are kept masked and unmasked one character at a time, as they are typed
// into the real password dialog or written to the files the real zorvel-cli hides.

#include "app/MainWindow.h"
#include "codec/texts/Texts.h"
#include "dialogs/ExtractPasswordDialog.h"
#include "tests/support/Cores.h"
#include "tests/support/Drive.h"
#include "tests/support/Files.h"
#include "tests/support/ImageMagick.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramWindows.h"

#include <QLineEdit>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char kMask = 0x55;

// Writes `masked` unmasked, a byte a call, so that no buffer of this process holds it whole.
bool writeUnmasked(const QString& path, const QByteArray& before, const QByteArray& masked,
                   const QByteArray& after) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, before.constData(), size_t(before.size())) == before.size();
    for (const char m : masked) {
        char c = char(m ^ kMask);
        ok = ::write(fd, &c, 1) == 1 && ok;
        c = 0;
    }
    ok = ::write(fd, after.constData(), size_t(after.size())) == after.size() && ok;
    return ::close(fd) == 0 && ok;
}

// The secret's occurrences in its Windows-1251 bytes and, unless `ownBytesOnly`, their UTF-16
// as the toolkit holds text. The forms are made only for the count and wiped before the next
// core.
qint64 countIn(const QString& core, const QByteArray& masked, bool ownBytesOnly = false) {
    QByteArray plain = masked;
    for (char& c : plain)
        c = char(c ^ kMask);
    qint64 n = 0;
    QList<QByteArray> forms = memoryForms(plain);
    if (ownBytesOnly)
        forms.resize(1);
    for (QByteArray& form : forms) {
        n += occurrences(core, form);
        form.fill(0);
    }
    plain.fill(0);
    return n;
}

} // namespace

class TestWindowMemory : public QObject {
    Q_OBJECT
    std::optional<ProgramWindows> program_;
    QByteArray password_;  // masked
    QByteArray plaintext_; // masked: a line of the sealed text
    QString path(const QString& name) const { return program_->path(name); }

    // "Открыть шифр" for the sealed picture, with `masked` typed into the real dialog.
    void openSealed(const QByteArray& masked) {
        FileDialogSeam::queue(path("sealed.bmp"));
        ModalSteps typing([](QWidget* w) { return w->inherits("ExtractPasswordDialog"); },
                          [&masked](QWidget* w) {
                              auto* dialog = static_cast<ExtractPasswordDialog*>(w);
                              for (const char m : masked)
                                  QTest::keyClick(dialog->passwordEdit, char(m ^ kMask));
                              QTest::keyClick(dialog->passwordEdit, Qt::Key_Return);
                          });
        mainWindow->openCipher();
        QVERIFY(typing.ran());
    }

    // The password's and the plaintext's copies in this process now: every mapping, and what
    // a kernel core would hold (the guarded ones left out).
    struct Counts {
        qint64 password = -1;
        qint64 plaintext = -1;
        qint64 plaintextBytes = -1; // in Windows-1251, the program's own form of a text
        qint64 passwordInCore = -1;
    };
    Counts countNow() {
        Counts c;
        const QString core = path("core");
        const QString taken = coreOfProcess(::getpid(), core);
        if (!taken.isEmpty()) {
            qWarning("%s", qPrintable(taken));
            return c;
        }
        c.password = countIn(core, password_);
        c.plaintext = countIn(core, plaintext_);
        c.plaintextBytes = countIn(core, plaintext_, true);
        if (coreOfProcess(::getpid(), core, false).isEmpty())
            c.passwordInCore = countIn(core, password_);
        QFile::remove(core);
        qInfo("password %lld (%lld in a kernel's core), plaintext %lld (%lld in Windows-1251)",
              c.password, c.passwordInCore, c.plaintext, c.plaintextBytes);
        return c;
    }

private slots:
    void initTestCase() {
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        if (const QString why = coresUnavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        program_.emplace();
        password_ = secretWord(20, kMask);
        plaintext_ = secretWord(32, kMask);
        QVERIFY(writeUnmasked(path("pw"), {}, password_, "\n"));
        QVERIFY(writeUnmasked(path("text.txt"), "first line\r\n", plaintext_, "\r\nlast\r\n"));
        QString error;
        QVERIFY2(convert({"-size", "300x200", "xc:gray", "+noise", "Random",
                          "BMP3:" + path("sealed.bmp")},
                         &error),
                 qPrintable(error));
        // Sealed by the real program, with the real costs.
        const ProgramResult hidden =
            runProgram(ZORVEL_CLI,
                       utf8Arguments({"hide", path("sealed.bmp"), path("text.txt"),
                                      "--password-file", path("pw"), "--seal"}),
                       {.timeoutMs = 300000});
        QVERIFY2(hidden.code == 0, qPrintable(hidden.err));
    }
    void init() { program_->reset(); }
    void cleanupTestCase() { program_.reset(); }

    // Open, then "Создать": the kept key is the one copy while the picture is current, in
    // guarded memory that no core holds; none once the picture is let go.
    void openThenNew() {
        openSealed(password_);
        QCOMPARE(MessageSeam::takeBoxes().last().text, Texts::extractedSealed());
        QCOMPARE(mainWindow->document().count(), 3);
        const Counts open = countNow();
        QCOMPARE(open.password, 1);
        QCOMPARE(open.passwordInCore, 0);
        QVERIFY(open.plaintext >= 1); // the text area's own text, while it is shown

        mainWindow->actionNew->trigger();
        QCOMPARE(mainWindow->pictureFileName(), QString());
        const Counts afterNew = countNow();
        QCOMPARE(afterNew.password, 0);
        // None of the program's own. The text document frees its UTF-16 buffers as they are,
        // out of reach of the toolkit's interface: a copy there lasts until the memory is
        // used again, which some runs show and some do not.
        QCOMPARE(afterNew.plaintextBytes, 0);
    }

    // A wrong password leaves no current picture, and so no key.
    void wrongPassword() {
        QByteArray wrong = password_;
        wrong[0] = char(wrong[0] ^ 1);
        openSealed(wrong);
        QCOMPARE(mainWindow->pictureFileName(), QString());
        QCOMPARE(countNow().password, 0);
    }

    // Closing lets the picture go with everything else.
    void closing() {
        openSealed(password_);
        QCOMPARE(mainWindow->document().count(), 3);
        mainWindow->document().setModified(false);
        QVERIFY(mainWindow->close());
        const Counts closed = countNow();
        QCOMPARE(closed.password, 0);
        QCOMPARE(closed.plaintextBytes, 0);
    }
};

QTEST_MAIN(TestWindowMemory)
#include "test_window_memory.moc"
