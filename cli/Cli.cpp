#include "cli/Cli.h"

#include "cli/CommandWork.h"
#include "cli/JsonReport.h"
#include "cli/NewPicture.h"
#include "cli/Output.h"
#include "cli/OutputEncoding.h"
#include "cli/Progress.h"
#include "cli/Terminal.h"
#include "codec/Capacity.h"
#include "codec/PictureFile.h"
#include "codec/PictureFormat.h"
#include "codec/Record.h"
#include "codec/SealedRecord.h"
#include "common/Estimate.h"
#include "common/FileName.h"
#include "common/Password.h"
#include "common/SafeWrite.h"
#include "common/Secret.h"
#include "common/TextFile.h"
#include "common/Win1251.h"
#include "common/WriteAll.h"
#include "codec/texts/PictureText.h"
#include "codec/texts/ResultText.h"
#include "codec/texts/Texts.h"

#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What is no error: with --quiet only the exit code tells it.
void note(const CommandInputs& o, const QString& text) {
    if (!o.quiet)
        say(text);
}

// The percentage line of a long run, where standard error is a terminal and no --quiet.
bool progressWanted(const CommandInputs& o) {
    return !o.quiet && ProgressLine::onTerminal(STDERR_FILENO);
}

// Opens the file of that name, or standard input for "-"; -1 with errno set on failure.
int openInput(const QString& path) {
    if (path == QLatin1String("-"))
        return STDIN_FILENO;
    // A FIFO is waited for like any pipe: a script may open its other end later.
    int fd = -1;
    do
        fd = ::open(fileNameBytes(path).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

QString systemText(int error) {
    return QString::fromLocal8Bit(strerror(error));
}

// An input's name in a message.
QString shownName(const QString& path) {
    return path == QLatin1String("-") ? QStringLiteral("стандартный ввод") : shownFileName(path);
}

// The text to hide or measure, with its trailing blank lines gone; with `keepBody` its bytes
// too, in the record's form. A text of more than `room` characters ends the reading as too
// large for the picture as soon as that is certain (-1: no picture to bound it). 0, or the
// exit code.
int readText(const CommandInputs& o, bool keepBody, TextInput* in, int64_t room = -1) {
    const QString path = o.positional.last();
    const int fd = openInput(path);
    if (fd < 0) {
        say(QStringLiteral("Не удается открыть текст \"%1\": %2")
                .arg(shownName(path), systemText(errno)));
        return Exit::FileError;
    }
    *in = readTextInput(fd, o.encoding, keepBody, room);
    if (fd != STDIN_FILENO)
        ::close(fd);
    switch (in->status) {
    case TextInput::Status::Ok:
        break;
    case TextInput::Status::ReadFailed:
        say(QStringLiteral("Ошибка чтения текста \"%1\": %2").arg(shownName(path), in->reason));
        return Exit::FileError;
    case TextInput::Status::TooLarge:
        say(textTooLargeMessage());
        return Exit::TooLarge;
    case TextInput::Status::TooSmall:
        say(Texts::pictureTooSmall());
        return Exit::TooSmall;
    case TextInput::Status::NotUtf8:
        say(QStringLiteral("Строка %1: байты, которые не составляют символ UTF-8; текст не "
                           "принят.")
                .arg(in->line));
        return Exit::FileError;
    case TextInput::Status::NotWin1251:
        say(QStringLiteral("Строка %1: символ U+%2 не записывается в Windows-1251; текст не "
                           "принят.")
                .arg(in->line)
                .arg(uint(in->character), 4, 16, QLatin1Char('0')));
        return Exit::FileError;
    case TextInput::Status::NoMemory:
        say(QStringLiteral("Не хватает памяти, чтобы прочитать текст \"%1\".")
                .arg(shownName(path)));
        return Exit::FileError;
    }
    if (isEmptyText(in->counts.total)) {
        say(Texts::emptyText());
        return Exit::EmptyText;
    }
    return 0;
}

// The first line of a password file, up to CR or LF, as bytes. 0, or the exit code.
int readPasswordFile(const QString& path, SecretBytes* password) {
    const int fd = openInput(path);
    if (fd < 0) {
        say(QStringLiteral("Не удается открыть файл пароля \"%1\": %2")
                .arg(shownName(path), systemText(errno)));
        return Exit::FileError;
    }
    password->clear();
    // Byte by byte from a pipe, so nothing after the first line is taken from it; a password
    // longer than the record can store stops the reading early.
    int code = 0;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            say(QStringLiteral("Ошибка чтения файла пароля \"%1\": %2")
                    .arg(shownName(path), systemText(errno)));
            password->clear();
            code = Exit::FileError;
            break;
        }
        if (n == 0 || endsPasswordLine(c))
            break;
        password->append(c);
        c = 0;
        if (password->size() > Record::kMaxPassword)
            break;
    }
    if (fd != STDIN_FILENO)
        ::close(fd);
    return code;
}

// A password typed on the terminal, converted from the terminal's UTF-8.
int askPassword(bool confirm, SecretBytes* password) {
    if (!Terminal::available())
        return usageError(QStringLiteral("пароль не задан, а терминала, чтобы его спросить, "
                                         "нет: укажите --password-file ФАЙЛ или --no-password"));
    const QString notEntered = QStringLiteral("пароль не введен");
    for (int attempt = 0; attempt < 3; ++attempt) {
        SecretBytes first;
        if (!Terminal::readSecret(confirm ? QStringLiteral("Введите пароль шифрования: ")
                                          : QStringLiteral("Введите пароль: "),
                                  &first))
            return usageError(notEntered);
        if (confirm) {
            SecretBytes second;
            if (!Terminal::readSecret(QStringLiteral("Повторите ввод: "), &second))
                return usageError(notEntered);
            if (first != second.view()) {
                say(Texts::entriesDiffer());
                continue;
            }
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder.decode(first.view());
        first.clear();
        qsizetype bad = -1;
        *password = toWin1251Secret(text, &bad);
        wipeBytes(text);
        if (decoder.hasError() || bad >= 0) {
            password->clear();
            return usageError(QStringLiteral("в пароле есть символ, которого нет в "
                                             "Windows-1251"));
        }
        return 0;
    }
    say(Texts::passwordMismatch());
    return Exit::WrongPassword;
}

// Sets *key from the chosen source, with the program's empty-password rule.
int takePassword(const CommandInputs& o, bool confirm, SecretBytes* key) {
    SecretBytes typed;
    int code = 0;
    if (o.passwordFile) {
        code = readPasswordFile(*o.passwordFile, &typed);
    } else if (o.passwordEnv) {
        // The environment's own copy stays where the system put it.
        const char* value = ::getenv(fileNameBytes(*o.passwordEnv).constData());
        typed = SecretBytes(passwordLine(value == nullptr ? "" : value));
    } else if (!o.noPassword) {
        code = askPassword(confirm, &typed);
    }
    if (code != 0)
        return code;
    // The built-in key is no secret: it is taken only when asked for by name.
    if (!o.noPassword && typed.isEmpty() && o.passwordEnv)
        return usageError(QStringLiteral("переменная окружения %1 пуста, а пустой пароль - это "
                                         "встроенный ключ, который не защищает текст; если нужен "
                                         "он, укажите --no-password")
                              .arg(shownFileName(*o.passwordEnv)));
    if (!o.noPassword && typed.isEmpty())
        return usageError(
            o.passwordFile
                ? QStringLiteral("первая строка файла пароля \"%1\" пуста, а пустой пароль - "
                                 "это встроенный ключ, который не защищает текст; если нужен "
                                 "он, укажите --no-password")
                      .arg(shownName(*o.passwordFile))
                : QStringLiteral("пароль не введен, а пустой пароль - это встроенный ключ, "
                                 "который не защищает текст; если нужен он, укажите "
                                 "--no-password"));
    *key = keyOfPassword(typed.view());
    typed.clear();
    if (key->size() > Record::kMaxPassword) {
        key->clear();
        return usageError(passwordTooLongUsage());
    }
    return 0;
}

// Says what the codec's result on `picture` was, in the program's words, with the file and the
// reason (the system's, or the lock's) on a line of their own; the command's exit code.
int reportResult(CodecTask task, CodecResult result, const QString& picture,
                 const QString& reason = QString(), int depth = 0) {
    const QString text = resultText(task, result, depth);
    switch (result) {
    case CodecResult::Ok:
        say(text);
        return Exit::Done;
    case CodecResult::Busy:
        say(text);
        say(QStringLiteral("\"%1\" сейчас записывают или читают; ничего не сделано. Повторите, "
                           "когда та работа закончится.")
                .arg(shownFileName(picture)));
        return Exit::Busy;
    case CodecResult::OpenFailed:
    case CodecResult::NotRegular:
    case CodecResult::NoSpace:
        say(text);
        if (!reason.isEmpty())
            say(QStringLiteral("\"%1\": %2.").arg(shownFileName(picture), reason));
        return Exit::FileError;
    case CodecResult::TooSmall:
        say(text);
        return Exit::TooSmall;
    case CodecResult::NotARecord:
        say(text);
        return Exit::NotARecord;
    case CodecResult::PasswordMismatch:
        say(text);
        return Exit::WrongPassword;
    case CodecResult::LengthMismatch:
        say(text);
        return Exit::LengthMismatch;
    case CodecResult::Stopped:
        say(text);
        return Exit::Declined;
    case CodecResult::PasswordTooLong:
        return usageError(passwordTooLongUsage());
    case CodecResult::IoError:
        break;
    }
    say(QStringLiteral("Ошибка ввода-вывода: %1").arg(reason));
    if (task == CodecTask::Hide)
        say(QStringLiteral("Запись не закончена: картинка теперь не содержит читаемой записи, "
                           "прежний текст в ней потерян."));
    return Exit::FileError;
}

// Checked before the password is asked: a picture that cannot be used is said at once.
// 0, or the exit code.
int checkPicture(const QString& path) {
    QString reason;
    switch (PictureFile::probe(path, &reason)) {
    case PictureFile::Failure::None:
        return 0;
    case PictureFile::Failure::NotRegular:
        return reportResult(CodecTask::Extract, CodecResult::NotRegular, path, reason);
    default:
        return reportResult(CodecTask::Extract, CodecResult::OpenFailed, path, reason);
    }
}

// A yes-or-no on the terminal; no terminal, no yes.
bool askYes(const QString& question) {
    QByteArray answer;
    if (!Terminal::readLine(question + QStringLiteral(" (да/нет) "), &answer))
        return false;
    const QString a = QString::fromUtf8(answer).trimmed().toLower();
    return a == QStringLiteral("да") || a == QStringLiteral("д") || a == QLatin1String("y") ||
           a == QLatin1String("yes");
}

bool confirmDepth(const CommandInputs& o, int depth) {
    if (o.yes) {
        note(o,
             Texts::depthWarning(depth) + QStringLiteral(" Замещение бит: %1 (--yes).").arg(depth));
        return true;
    }
    const QString question = Texts::depthWarning(depth) + QLatin1Char('\n') + Texts::goOnAnyway();
    if (!Terminal::available()) {
        say(question);
        say(QStringLiteral("Нет терминала для ответа: замещение %1 бит подтверждается ключом "
                           "--yes.")
                .arg(depth));
        return false;
    }
    return askYes(question);
}

// Asked before the depth, where the picture's own format would suffer.
bool confirmPicture(const CommandInputs& o, const HideDamage& damage) {
    if (o.yes) {
        note(o, Texts::pictureWarning(damage) +
                    QStringLiteral(" Вид картинки: %1 (--yes).").arg(Texts::pictureKind(damage)));
        return true;
    }
    const QString question =
        Texts::pictureWarning(damage) + QLatin1Char('\n') + Texts::goOnAnyway();
    if (!Terminal::available()) {
        say(question);
        say(QStringLiteral("Нет терминала для ответа: запись в картинку такого вида (%1) "
                           "подтверждается ключом --yes.")
                .arg(Texts::pictureKind(damage)));
        return false;
    }
    return askYes(question);
}

// The picture's length in bytes, -1 when it cannot be had.
int64_t pictureSize(const QString& path) {
    struct stat st {};
    return ::stat(fileNameBytes(path).constData(), &st) == 0 ? int64_t(st.st_size) : -1;
}

// The codec's one-call hide, with the questions asked here and a progress line for a long
// text.
HideOutcome hideWithProgress(const QString& path, const CommandInputs& o, QByteArrayView key,
                             const QByteArray& body) {
    std::optional<ProgressLine> progress;
    HideWatcher watcher;
    // The line's clock starts once the questions are answered, not while they wait.
    watcher.writing = [&] {
        progress.emplace(QStringLiteral("Шифрование"), body.size(), progressWanted(o));
    };
    watcher.bodyWritten = [&](int64_t bytes) { progress->at(bytes); };
    // The wait for the disk can be the longest part of a hide: the line stays alive through it.
    if (progressWanted(o) && !body.isEmpty())
        watcher.waiting = [&] { progress->waiting(); };
    const HideOutcome out = hideBody(
        path, key, body, [&](int depth) { return confirmDepth(o, depth); },
        [&](const HideDamage& damage) { return confirmPicture(o, damage); }, watcher);
    if (progress)
        progress->finish();
    return out;
}

// `hide --to`: what stands at the new name before anything is read. 0, or the exit code.
int checkNewPicture(const CommandInputs& o, const QString& cover) {
    if (sameFile(*o.to, cover))
        return usageError(QStringLiteral("файл --to \"%1\" - это сама картинка \"%2\": "
                                         "картинка изменилась бы на месте")
                              .arg(shownFileName(*o.to), shownFileName(cover)));
    switch (NewPicture(*o.to).check(o.force)) {
    case NewPicture::Result::Exists:
        return usageError(QStringLiteral("файл --to \"%1\" уже есть; чтобы заменить его, "
                                         "укажите --force")
                              .arg(shownFileName(*o.to)));
    case NewPicture::Result::NotRegular:
        say(QStringLiteral("Файл --to \"%1\" - не обычный файл; он не заменяется.")
                .arg(shownFileName(*o.to)));
        return Exit::FileError;
    default:
        return 0;
    }
}

int newPictureNotWritten(const CommandInputs& o, const QString& cover, const QString& reason) {
    say(QStringLiteral("Не удается записать файл \"%1\": %2.").arg(shownFileName(*o.to), reason));
    say(QStringLiteral("Файл \"%1\" не создан, картинка \"%2\" не изменена.")
            .arg(shownFileName(*o.to), shownFileName(cover)));
    return Exit::FileError;
}

// The bytes of a file to carry, up to `room` of them. 0, or the exit code.
int readData(const QString& path, int64_t room, QByteArray* bytes) {
    const int fd = openInput(path);
    if (fd < 0) {
        say(QStringLiteral("Не удается открыть файл \"%1\": %2")
                .arg(shownName(path), systemText(errno)));
        return Exit::FileError;
    }
    struct stat st {};
    int code = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && int64_t(st.st_size) > room) {
        code = Exit::TooSmall;
    } else {
        constexpr qsizetype kBlock = qsizetype(1) << 20;
        // The bytes may be sealed: the buffer grows without leaving old copies behind.
        if (S_ISREG(st.st_mode))
            reserveWiping(*bytes, qsizetype(st.st_size) + kBlock);
        for (;;) {
            const qsizetype had = bytes->size();
            if (int64_t(had) > room) {
                code = Exit::TooSmall;
                break;
            }
            reserveWiping(*bytes, std::max(had + kBlock, 2 * had));
            bytes->resize(had + kBlock);
            const ssize_t n = ::read(fd, bytes->data() + had, size_t(kBlock));
            bytes->resize(had + std::max<qsizetype>(n, 0));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                say(QStringLiteral("Ошибка чтения файла \"%1\": %2")
                        .arg(shownName(path), systemText(errno)));
                code = Exit::FileError;
                break;
            }
            if (n == 0)
                break;
        }
    }
    if (fd != STDIN_FILENO)
        ::close(fd);
    if (code != 0)
        wipeBytes(*bytes);
    if (code == Exit::TooSmall) {
        bytes->clear();
        say(resultText(CodecTask::Hide, CodecResult::TooSmall));
    }
    return code;
}

// A sealing that failed, said: it has left the picture as it was. The exit code.
int reportSealFailure(SealResult result) {
    switch (result) {
    case SealResult::TooLarge:
        say(textTooLargeMessage());
        say(QStringLiteral("Картинка не изменена."));
        return Exit::TooLarge;
    case SealResult::Unavailable:
        say(QStringLiteral("Не хватает памяти на вывод ключа (Argon2id, %1 МиБ): картинка не "
                           "изменена.")
                .arg(kSealingCosts.memoryKiB / 1024));
        return Exit::FileError;
    default:
        say(QStringLiteral("Текст нельзя запечатать: картинка не изменена."));
        return Exit::FileError;
    }
}

// Why a carrier did not open, said, with the costs it stores where those are why; the exit
// code.
int reportCarrierFailure(OpenResult result, const KeyCosts& costs = {}) {
    if (result == OpenResult::Unsealed) {
        say(Texts::unsealedFile());
        say(QStringLiteral("Ничего не выведено. Если файл без защиты все же нужен, извлеките "
                           "его с --no-password."));
        return Exit::Unsealed;
    }
    say(carrierFailureOnCommandLine(result, costs));
    return result == OpenResult::WrongPassword ? Exit::WrongPassword : Exit::Damaged;
}

// The hide itself into `into`: the text as it is, the text sealed, or a file's bytes.
CarrierHideOutcome hideContent(const QString& into, const CommandInputs& o, QByteArrayView key,
                               TextInput& text, const QByteArray& bytes) {
    const auto confirm = [&](int depth) { return confirmDepth(o, depth); };
    const auto confirmFormat = [&](const HideDamage& damage) { return confirmPicture(o, damage); };
    if (o.file)
        return hideFileBytes(into, o.seal ? key : QByteArrayView(), bytes, confirm, confirmFormat);
    CarrierHideOutcome out;
    if (!o.seal) {
        // A text that already is a carrier goes under the built-in key, as every carrier does.
        out.hide =
            hideWithProgress(into, o, recordKeyForText(linesOfBody(text.body), key), text.body);
        return out;
    }
    // --seal rules out --no-password and an empty password is refused, so the key is the
    // password typed.
    QList<QByteArray> lines = text.body.split('\r');
    lines.removeLast(); // after the last line's end
    wipeBytes(text.body);
    text.body.clear();
    out = hideSealedText(into, key, lines, confirm, confirmFormat);
    for (QByteArray& line : lines)
        wipeBytes(line);
    return out;
}

// What a carrier under the built-in key is, which anyone can tell without a password;
// NotACarrier for a record under a password or for an ordinary text.
CarrierInfo carrierOf(const QString& picture) {
    ContentsReader reader;
    if (reader.open(picture, carrierRecordKey()) != CodecResult::Ok)
        return CarrierInfo();
    QByteArray line;
    while (reader.holdsCarrier() && reader.readLine(line)) {
    }
    reader.close();
    return reader.holdsCarrier() ? reader.inspect() : CarrierInfo();
}

QString carrierLine(const CarrierInfo& what) {
    if (what.result == OpenResult::NotACarrier)
        return QString();
    QString text;
    switch (what.result) {
    case OpenResult::Ok:
    case OpenResult::TooCostly:
        text = what.kind == CarrierKind::SealedText
                   ? QStringLiteral("запечатанный текст, %1 байт; открывается паролем")
               : what.kind == CarrierKind::SealedFile
                   ? QStringLiteral("запечатанный файл, %1 байт; открывается паролем "
                                    "(extract --file-out)")
                   : QStringLiteral("файл без пароля, %1 байт (extract --file-out)");
        text = text.arg(groupDigits(what.payloadBytes));
        if (what.kind != CarrierKind::PlainFile)
            text += QStringLiteral("\nВывод ключа:\tArgon2id, %1%2")
                        .arg(Texts::keyCosts(what.costs.passes, what.costs.memoryKiB),
                             what.result == OpenResult::TooCostly
                                 ? QStringLiteral(" - больше, чем эта программа тратит "
                                                  "(не больше %1 проходов, %2 МиБ и вдвое "
                                                  "больше своего запечатывания): не "
                                                  "открывается")
                                       .arg(kMostPasses)
                                       .arg(kMostMemoryKiB / 1024)
                                 : QString());
        break;
    case OpenResult::NewerFormat:
        text = QStringLiteral("запечатанная запись более новой версии");
        break;
    default:
        text = QStringLiteral("запечатанная запись, поврежденная");
        break;
    }
    return QStringLiteral("Содержимое записи:\t%1\n").arg(text);
}

CarrierFacts carrierFacts(const CarrierInfo& what) {
    CarrierFacts facts;
    switch (what.result) {
    case OpenResult::NotACarrier:
        return facts;
    case OpenResult::Ok:
    case OpenResult::TooCostly:
        facts.kind = what.kind == CarrierKind::SealedText   ? QStringLiteral("sealed_text")
                     : what.kind == CarrierKind::SealedFile ? QStringLiteral("sealed_file")
                                                            : QStringLiteral("plain_file");
        facts.payloadBytes = what.payloadBytes;
        if (what.kind != CarrierKind::PlainFile) {
            facts.keyPasses = what.costs.passes;
            facts.keyMemoryKiB = what.costs.memoryKiB;
        }
        facts.opens = what.result == OpenResult::Ok;
        break;
    case OpenResult::NewerFormat:
        facts.kind = QStringLiteral("newer");
        break;
    default:
        facts.kind = QStringLiteral("damaged");
        break;
    }
    return facts;
}

} // namespace

int hideText(const CommandInputs& o) {
    const QString picture = o.positional[0];
    // The picture first: its length bounds the text, so that an endless or huge input ends
    // as soon as it can no longer fit at the deepest depth. The password is taken after the
    // text, so the bound is the shortest one's, the built-in key's single character.
    if (const int code = checkPicture(picture))
        return code;
    if (o.to)
        if (const int code = checkNewPicture(o, picture))
            return code;
    const int64_t size = pictureSize(picture);
    const int64_t room = size < 0 ? -1 : charsThatFit(size, Record::kMaxDepth, 1);
    TextInput text;
    QByteArray bytes;
    if (o.file) {
        // A carrier's base64 takes four characters for three bytes.
        const int64_t bytesRoom = std::min(room < 0 ? kMaxTextChars : room, kMaxTextChars) / 4 * 3;
        if (const int code = readData(*o.file, bytesRoom, &bytes))
            return code;
    } else if (const int code = readText(o, true, &text, room)) {
        return code;
    }
    // Unsealed, a file goes under the built-in key: no password is asked for it.
    SecretBytes key;
    if (!o.file || o.seal)
        if (const int code = takePassword(o, true, &key))
            return code;
    // With --to the hide goes into a whole copy of the picture, which takes NEW's name only
    // once the hide has succeeded.
    std::optional<NewPicture> copy;
    QString into = picture;
    if (o.to) {
        copy.emplace(*o.to);
        switch (copy->copyFrom(picture)) {
        case NewPicture::Result::Ok:
            break;
        case NewPicture::Result::CoverFailed:
            key.clear();
            return reportResult(CodecTask::Hide,
                                copy->coverFailure() == NewPicture::CoverFailure::Busy
                                    ? CodecResult::Busy
                                : copy->coverFailure() == NewPicture::CoverFailure::NotRegular
                                    ? CodecResult::NotRegular
                                    : CodecResult::OpenFailed,
                                picture, copy->errorString());
        default:
            key.clear();
            return newPictureNotWritten(o, picture, copy->errorString());
        }
        into = copy->temporaryPath();
    }
    const CarrierHideOutcome content = hideContent(into, o, key.view(), text, bytes);
    key.clear();
    wipeBytes(text.body);
    wipeBytes(bytes);
    if (content.sealed != SealResult::Ok) {
        if (copy)
            copy->discard();
        return reportSealFailure(content.sealed);
    }
    const HideOutcome& out = content.hide;
    if (!copy) {
        if (out.result == CodecResult::Ok) {
            note(o, resultText(CodecTask::Hide, out.result, out.depth));
            return Exit::Done;
        }
        return reportResult(CodecTask::Hide, out.result, picture, out.error, out.depth);
    }
    if (out.result != CodecResult::Ok) {
        copy->discard();
        if (out.result == CodecResult::IoError)
            return newPictureNotWritten(o, picture, out.error);
        const int code = reportResult(CodecTask::Hide, out.result, *o.to, out.error, out.depth);
        say(QStringLiteral("Файл \"%1\" не создан, картинка \"%2\" не изменена.")
                .arg(shownFileName(*o.to), shownFileName(picture)));
        return code;
    }
    switch (copy->commit(o.force)) {
    case NewPicture::Result::Ok:
        note(o, resultText(CodecTask::Hide, out.result, out.depth));
        return Exit::Done;
    case NewPicture::Result::Exists:
        return usageError(QStringLiteral("файл --to \"%1\" появился, пока шла запись; он не "
                                         "заменяется без --force")
                              .arg(shownFileName(*o.to)));
    default:
        return newPictureNotWritten(o, picture, copy->errorString());
    }
}

int extractText(const CommandInputs& o) {
    const QString picture = o.positional[0];
    if (const int code = checkPicture(picture))
        return code;
    const std::optional<QString> target =
        o.fileOut && *o.fileOut != QLatin1String("-") ? o.fileOut : o.output;
    const QString keyName = o.fileOut ? QStringLiteral("--file-out") : QStringLiteral("--output");
    if (target && sameFile(*target, picture))
        return usageError(QStringLiteral("файл %1 \"%2\" - это сама картинка \"%3\": текст "
                                         "записался бы на ее место")
                              .arg(keyName, shownFileName(*target), shownFileName(picture)));
    SecretBytes key;
    if (const int code = takePassword(o, false, &key))
        return code;
    ContentsReader reader;
    const CodecResult opened = reader.open(picture, key.view());
    key.clear();
    if (opened != CodecResult::Ok)
        return reportResult(CodecTask::Extract, opened, picture, reader.openError());
    if (o.fileOut && !reader.holdsCarrier()) {
        reader.close();
        say(QStringLiteral("В картинке текст, а не файл: прочитайте его без --file-out."));
        return Exit::OtherKind;
    }

    // The output file is replaced only when the text has been read whole or up to a length
    // mismatch; a failed read leaves an earlier file as it was. An ordinary text's lines go
    // straight into it; a carrier's once it is open.
    SafeFile save(target.value_or(QString()));
    // What a picture hid is for its reader alone, as the password file is.
    save.setNewFileMode(0600);
    if (target && !save.open()) {
        reader.close();
        say(cannotCreateFileMessage(shownFileName(*target), save.errorString()));
        return Exit::FileError;
    }
    // The lines gather in a block that leaves in one write when it is full.
    constexpr qsizetype kBlock = qsizetype(256) << 10;
    const bool textOnTerminal = !target && ::isatty(STDOUT_FILENO) == 1;
    const bool utf8 = !target && !o.fileOut &&
                      extractEncoding(o.encodingAsked, textOnTerminal, environmentLocaleIsUtf8()) ==
                          TextEncoding::Utf8;
    // A text that goes to the terminal shows its own progress; a line over it would garble it.
    ProgressLine progress(QStringLiteral("Дешифрование"), reader.count(),
                          progressWanted(o) && !textOnTerminal);
    bool written = true;
    // A sealed text's plaintext goes to standard output past stdio, whose buffer would keep
    // it after the run.
    bool plainOut = false;
    const auto writeBytes = [&](const char* data, qsizetype n) {
        if (n <= 0 || !written)
            return;
        if (target) {
            written = save.write(data, n);
        } else if (plainOut) {
            const int err = writeAll(STDOUT_FILENO, data, n);
            errno = err;
            written = err == 0;
        } else {
            written = writeOut(QByteArray::fromRawData(data, n));
        }
    };
    // Lines are copied into the block in place, with no growing or checks of their own; a
    // line too long for it is written by itself.
    QByteArray block(kBlock, Qt::Uninitialized);
    const WipedAtEnd blockWiped(block);
    qsizetype used = 0;
    const auto flush = [&] {
        writeBytes(block.constData(), used);
        used = 0;
    };
    const auto put = [&](const QByteArray& line) {
        const qsizetype most = (utf8 ? 3 * line.size() : line.size()) + 2;
        if (used + most > kBlock) {
            flush();
            if (most > kBlock) {
                QByteArray whole;
                const WipedAtEnd wholeWiped(whole);
                if (utf8)
                    appendUtf8(line, &whole);
                else
                    whole.append(line);
                whole.append("\r\n", 2);
                writeBytes(whole.constData(), whole.size());
                return;
            }
        }
        char* const at = block.data() + used;
        char* p = at;
        if (utf8) {
            p = appendUtf8(line, p);
        } else {
            std::memcpy(p, line.constData(), size_t(line.size()));
            p += line.size();
        }
        p[0] = '\r';
        p[1] = '\n';
        used += p + 2 - at;
    };
    if (!reader.holdsCarrier()) {
        // An ordinary text comes a block of whole lines at a time, already in the file's form.
        QByteArray lines;
        QByteArray converted;
        while (reader.readLines(lines, kBlock)) {
            if (utf8) {
                converted.resize(0);
                appendUtf8(lines, &converted);
                writeBytes(converted.constData(), converted.size());
            } else {
                writeBytes(lines.constData(), lines.size());
            }
            lines.resize(0);
            progress.at(int64_t(reader.bytesRead()));
        }
    } else {
        QByteArray line;
        while (reader.readLine(line))
            progress.at(int64_t(reader.bytesRead()));
    }
    progress.finish();
    const CodecResult outcome = reader.outcome();
    QString ioError;
    if (reader.close(&ioError) != CodecResult::Ok) {
        save.discard();
        return reportResult(CodecTask::Extract, CodecResult::IoError, picture, ioError);
    }
    if (reader.keptOrdinaryText()) {
        // Under the password, lines that only began like a carrier's: the user's own text.
        if (o.fileOut) {
            save.discard();
            say(QStringLiteral("В картинке текст, а не файл: прочитайте его без --file-out."));
            return Exit::OtherKind;
        }
        for (const QByteArray& l : reader.carrierLines())
            put(l);
        flush();
    }
    if (reader.holdsCarrier()) {
        const CarrierInfo what = reader.inspect();
        if (what.result != OpenResult::Ok) {
            save.discard();
            return reportCarrierFailure(what.result, what.costs);
        }
        const bool isFile = what.kind != CarrierKind::SealedText;
        if (isFile != bool(o.fileOut)) {
            save.discard();
            say(isFile ? QStringLiteral("В картинке файл (%1 байт), а не текст: извлеките его "
                                        "ключом --file-out ФАЙЛ.")
                             .arg(groupDigits(what.payloadBytes))
                       : QStringLiteral("В картинке запечатанный текст, а не файл: прочитайте "
                                        "его без --file-out."));
            return Exit::OtherKind;
        }
        if (isFile) {
            OpenedFile file = reader.openFile();
            if (file.result != OpenResult::Ok) {
                save.discard();
                return reportCarrierFailure(file.result);
            }
            writeBytes(file.bytes.constData(), file.bytes.size());
            wipeBytes(file.bytes);
        } else {
            OpenedText text = reader.openText();
            if (text.result != OpenResult::Ok) {
                save.discard();
                return reportCarrierFailure(text.result);
            }
            if (!target) {
                written = finishOut();
                plainOut = true;
            }
            for (QByteArray& l : text.lines) {
                put(l);
                wipeBytes(l);
            }
            flush();
        }
    }
    if (target ? !(written && save.commit()) : !(written && finishOut())) {
        say(QStringLiteral("Ошибка записи %1 \"%2\": %3")
                .arg(o.fileOut ? QStringLiteral("файла") : QStringLiteral("текста"),
                     target ? shownFileName(*target) : QStringLiteral("стандартный вывод"),
                     target ? save.errorString() : QString::fromLocal8Bit(strerror(errno))));
        return Exit::FileError;
    }
    if (o.fileOut) {
        note(o, QStringLiteral("Файл восстановлен."));
        return Exit::Done;
    }
    // A sealed text that opened is whole: its record ended on its count, or it would not open.
    if (outcome == CodecResult::Ok || reader.holdsCarrier()) {
        note(o, resultText(CodecTask::Extract, CodecResult::Ok));
        return Exit::Done;
    }
    return reportResult(CodecTask::Extract, outcome, picture);
}

int estimateSizes(const CommandInputs& o) {
    TextInput text;
    if (const int code = readText(o, false, &text))
        return code;
    const TextCounts& c = text.counts;
    // Sealed, the record holds the carrier's characters instead.
    const int64_t chars = o.seal ? sealedTotalChars(c.total, c.lines) : c.total;
    if (o.json) {
        TextFacts facts;
        facts.counts = c;
        for (int r = 1; r <= 8; ++r)
            facts.sizeOverAtDepth[r - 1] = neededPictureSize(chars, r);
        facts.passwordUpTo = kEstimatePassword;
        return printText(QString::fromUtf8(textJson(facts)));
    }
    QString out;
    out += QStringLiteral("Печатные символы:\t%1\n").arg(groupDigits(c.printable));
    out += QStringLiteral("Управляющие символы:\t%1\n").arg(groupDigits(c.control));
    out += QStringLiteral("Всего символов:\t%1\n").arg(groupDigits(c.total));
    out += QStringLiteral("Всего текстовых строк:\t%1\n").arg(groupDigits(c.lines));
    if (o.seal)
        out += QStringLiteral("Символов запечатанного текста:\t%1\n").arg(groupDigits(chars));
    out += Texts::depthHeading() + QLatin1Char('\t') + Texts::sizeHeading() + QLatin1Char('\n');
    for (int r = 1; r <= 8; ++r)
        out += QStringLiteral("%1 (%2)\t>%3\n")
                   .arg(Texts::depthName(r))
                   .arg(r)
                   .arg(groupDigits(neededPictureSize(chars, r)));
    return printText(out);
}

int describePicture(const CommandInputs& o) {
    const QString picture = o.positional[0];
    if (const int code = checkPicture(picture))
        return code;
    int depth = 0;
    QString reason;
    const CodecResult header = readRecordHeader(picture, &depth, &reason);
    if (header != CodecResult::Ok && header != CodecResult::NotARecord)
        return reportResult(CodecTask::Extract, header, picture, reason);
    PictureFile file;
    if (!file.open(picture, PictureFile::Access::ReadOnly))
        return reportResult(CodecTask::Extract,
                            file.openFailure() == PictureFile::Failure::Busy
                                ? CodecResult::Busy
                                : CodecResult::OpenFailed,
                            picture, file.openError());
    const int64_t size = file.size();
    const HideDamage damage = damageOfHide(readPictureFormat(file), size, 0);
    if (const QString failure = file.close(); !failure.isEmpty())
        return reportResult(CodecTask::Extract, CodecResult::OpenFailed, picture, failure);
    const CarrierInfo carrier = header == CodecResult::Ok ? carrierOf(picture) : CarrierInfo();
    if (o.json) {
        PictureFacts facts;
        facts.carrier = carrierFacts(carrier);
        facts.file = picture;
        facts.size = size;
        facts.record = header == CodecResult::Ok;
        facts.depth = depth;
        facts.kind = Texts::pictureKind(damage);
        facts.effect = Texts::hideEffect(damage);
        facts.asksFirst = damage.asksFirst();
        for (int r = 1; r <= 8; ++r)
            facts.charsAtDepth[r - 1] = charsThatFit(size, r);
        facts.passwordUpTo = kEstimatePassword;
        return printText(QString::fromUtf8(pictureJson(facts)));
    }
    QString out;
    out += QStringLiteral("Файл:\t%1\n").arg(shownFileName(picture));
    out += QStringLiteral("Размер файла, байт:\t%1\n").arg(groupDigits(size));
    out += QStringLiteral("Вид картинки:\t%1; %2\n")
               .arg(Texts::pictureKind(damage), Texts::hideEffect(damage));
    out += header == CodecResult::Ok
               ? QStringLiteral("Скрытая запись:\tесть, замещение бит %1\n").arg(depth)
               : QStringLiteral("Скрытая запись:\tнет\n");
    if (header == CodecResult::Ok)
        out += carrierLine(carrier);
    out +=
        Texts::depthHeading() +
        QStringLiteral("\tВсего символов текста (пароль до %1 символов)\n").arg(kEstimatePassword);
    for (int r = 1; r <= 8; ++r)
        out += QStringLiteral("%1 (%2)\t%3\n")
                   .arg(Texts::depthName(r))
                   .arg(r)
                   .arg(groupDigits(charsThatFit(size, r)));
    return printText(out);
}
