#include "codec/texts/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <vector>

namespace {

// Where the build puts the program's translations, in its resources.
const QString kFolder = QStringLiteral(":/translations");

QString programFile(const QString& language) {
    return QStringLiteral("zorvel_") + language;
}

// "en_GB.UTF-8@euro" without its encoding and modifier: "en_GB".
QString withoutEncoding(const QString& locale) {
    qsizetype end = locale.size();
    for (const QChar mark : {QLatin1Char('.'), QLatin1Char('@')}) {
        const qsizetype at = locale.indexOf(mark);
        if (at >= 0 && at < end)
            end = at;
    }
    return locale.left(end);
}

// What the program speaks of `entry`: the entry whole, or its language alone.
QString spokenOf(const QString& entry, const QStringList& spoken) {
    const QString name = withoutEncoding(entry);
    if (spoken.contains(name))
        return name;
    const QString language = name.section(QLatin1Char('_'), 0, 0);
    return spoken.contains(language) ? language : QString();
}

// Owned here, not by the application: the command line's application object may come and go
// between two runs in one process.
std::vector<std::unique_ptr<QTranslator>>& installed() {
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

} // namespace

namespace Language {

QStringList translated() {
    QStringList languages;
    const QStringList files =
        QDir(kFolder).entryList({programFile(QStringLiteral("*.qm"))}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        languages << file.mid(programFile(QString()).size()).chopped(3);
    return languages;
}

QString chosen(const QProcessEnvironment& environment) {
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = environment.value(QLatin1String(name));
        if (!locale.isEmpty())
            break;
    }
    const QStringList spoken = translated() << own();
    QStringList entries;
    // The C locale's messages are the program's own whatever LANGUAGE says, as in gettext.
    if (!locale.isEmpty() && locale != QLatin1String("C") && locale != QLatin1String("POSIX"))
        entries = environment.value(QStringLiteral("LANGUAGE"))
                      .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (entries.isEmpty())
        entries << locale;
    for (const QString& entry : entries)
        if (const QString language = spokenOf(entry, spoken); !language.isEmpty())
            return language;
    return own();
}

bool install(const QString& language, bool toolkit) {
    for (const auto& translator : installed())
        QCoreApplication::removeTranslator(translator.get());
    installed().clear();
    bool complete = true;
    const auto load = [&](const QString& file, const QString& folder) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(file, folder) ||
            !QCoreApplication::installTranslator(translator.get())) {
            complete = false;
            return;
        }
        installed().push_back(std::move(translator));
    };
    // The toolkit's texts are English in the first place.
    if (toolkit && language != QLatin1String("en"))
        load(QStringLiteral("qtbase_") + language,
             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (language != own())
        load(programFile(language), kFolder);
    return complete;
}

} // namespace Language
