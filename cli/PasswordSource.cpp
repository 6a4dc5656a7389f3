#include "cli/PasswordSource.h"

#include "cli/Cli.h"
#include "cli/CliWords.h"
#include "cli/CommandSteps.h"
#include "cli/Output.h"
#include "cli/Terminal.h"
#include "codec/Record.h"
#include "codec/texts/ResultText.h"
#include "codec/texts/Texts.h"
#include "common/FileName.h"
#include "common/Password.h"
#include "common/Win1251.h"

#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace {

// The first line of a password file, as bytes. 0, or the exit code.
int readPasswordFile(const QString& path, SecretBytes* password) {
    const int fd = openInput(path);
    if (fd < 0) {
        say(CliWords::cannotOpenPasswordFile(shownInputName(path), systemText(errno)));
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
            say(CliWords::cannotReadPasswordFile(shownInputName(path), systemText(errno)));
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
    closeInput(fd);
    return code;
}

// The variable's value by the file's rule. The environment's own copy stays where the system
// put it.
SecretBytes variablePassword(const QString& name) {
    const char* value = ::getenv(fileNameBytes(name).constData());
    return SecretBytes(passwordLine(value == nullptr ? "" : value));
}

// A password typed on the terminal, converted from the terminal's UTF-8.
int askPassword(bool confirm, SecretBytes* password) {
    if (!Terminal::available())
        return usageError(CliWords::noTerminalForPassword());
    for (int attempt = 0; attempt < 3; ++attempt) {
        SecretBytes first;
        if (!Terminal::readSecret(CliWords::passwordPrompt(confirm), &first))
            return usageError(CliWords::passwordNotEntered());
        if (confirm) {
            SecretBytes second;
            if (!Terminal::readSecret(CliWords::repeatPrompt(), &second))
                return usageError(CliWords::passwordNotEntered());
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
            return usageError(CliWords::passwordNotWin1251());
        }
        return 0;
    }
    say(Texts::passwordMismatch());
    return Exit::WrongPassword;
}

// The password as the source gives it, empty for --no-password. 0, or the exit code.
int givenPassword(const PasswordSource& source, bool confirm, SecretBytes* typed) {
    if (source.file)
        return readPasswordFile(*source.file, typed);
    if (source.environment) {
        *typed = variablePassword(*source.environment);
        return 0;
    }
    if (source.none)
        return 0;
    return askPassword(confirm, typed);
}

} // namespace

int takeKey(const PasswordSource& source, bool confirm, SecretBytes* key) {
    SecretBytes typed;
    if (const int code = givenPassword(source, confirm, &typed))
        return code;
    // The built-in key is no secret: it is taken only when asked for by name.
    if (!source.none && typed.isEmpty())
        return usageError(source.environment
                              ? CliWords::emptyVariable(shownFileName(*source.environment))
                          : source.file ? CliWords::emptyPasswordFile(shownInputName(*source.file))
                                        : CliWords::emptyTypedPassword());
    *key = keyOfPassword(typed.view());
    typed.clear();
    if (key->size() > Record::kMaxPassword) {
        key->clear();
        return usageError(passwordTooLongUsage());
    }
    return 0;
}
