// zorvel-cli-docs KIND TEMPLATE OUTPUT: the build's maker of zorvel-cli's manual page (KIND
// "man" for the Russian page, "man-en" for the English one) and shell completions ("bash",
// "zsh", "fish") from the command table and a template.
// A template that does not describe every command and key of the table makes nothing and
// fails, and so does the build.

#include "cli/Completions.h"
#include "cli/ManualPage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "zorvel-cli-docs: %s\n", text.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return fail(
            QStringLiteral("usage: zorvel-cli-docs man|man-en|bash|zsh|fish TEMPLATE OUTPUT"));
    const QString kind = QString::fromLocal8Bit(argv[1]);
    const QString from = QString::fromLocal8Bit(argv[2]);
    const QString to = QString::fromLocal8Bit(argv[3]);
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(from, in.errorString()));
    const QString templateText = QString::fromUtf8(in.readAll());

    QString text;
    if (kind == QLatin1String("man") || kind == QLatin1String("man-en")) {
        const ManualPage page =
            manualPage(templateText, kind == QLatin1String("man") ? ManualLanguage::Russian
                                                                  : ManualLanguage::English);
        if (!page.problems.isEmpty()) {
            for (const QString& problem : page.problems)
                fail(QStringLiteral("%1: %2").arg(from, problem));
            return 1;
        }
        text = page.text;
    } else {
        const QStringList shells{QStringLiteral("bash"), QStringLiteral("zsh"),
                                 QStringLiteral("fish")};
        if (!shells.contains(kind))
            return fail(QStringLiteral("unknown kind \"%1\"").arg(kind));
        const std::optional<QString> made = completion(Shell(shells.indexOf(kind)), templateText);
        if (!made)
            return fail(
                QStringLiteral("%1: no single line \"@ZORVEL_CLI_TABLES@\" to put the tables in")
                    .arg(from));
        text = *made;
    }
    // Unbuffered, so that a write the disk refuses is seen here and not lost in the last flush.
    QSaveFile out(to);
    const QByteArray bytes = text.toUtf8();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        out.write(bytes) != bytes.size() || !out.commit())
        return fail(QStringLiteral("%1: %2").arg(to, out.errorString()));
    return 0;
}
