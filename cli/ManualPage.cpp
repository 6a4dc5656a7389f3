#include "cli/ManualPage.h"

#include "cli/Cli.h"
#include "cli/CommandTable.h"
#include "cli/DocsTable.h"

#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Plain text as roff prints it: a minus sign is "\-", a backslash "\e".
QString roff(QString text) {
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\e"))
        .replace(QLatin1Char('-'), QStringLiteral("\\-"));
}
QString bold(const QString& text) {
    return QStringLiteral("\\fB") + roff(text) + QStringLiteral("\\fR");
}
QString italic(const QString& text) {
    return QStringLiteral("\\fI") + roff(text) + QStringLiteral("\\fR");
}

// The words the maker writes itself, in the page's language. The names of values and
// arguments are the table's, each known in both languages; one it does not know is noted
// as a problem, as a key without its text is.
class Words {
public:
    Words(ManualLanguage language, QStringList& problems)
        : english_(language == ManualLanguage::English), problems_(problems) {}

    QString keysHeading() const {
        return english_ ? QStringLiteral("Options:") : QStringLiteral("Ключи:");
    }

    QString name(const QString& tableWord) const {
        static const struct {
            const char* russian;
            const char* english;
        } kNames[] = {
            {"ФАЙЛ", "FILE"},   {"ИМЯ", "NAME"},           {"НОВАЯ.bmp", "NEW.bmp"},
            {"ДАННЫЕ", "DATA"}, {"КОДИРОВКА", "ENCODING"}, {"КАРТИНКА", "PICTURE"},
            {"ТЕКСТ", "TEXT"},  {"КОМАНДА", "COMMAND"},
        };
        for (const auto& n : kNames) {
            const QString russian = QString::fromUtf8(n.russian);
            const QString english = QString::fromUtf8(n.english);
            if (tableWord == russian || tableWord == english)
                return english_ ? english : russian;
        }
        const QString problem =
            QStringLiteral("the name %1 has no words for the manual page").arg(tableWord);
        if (!problems_.contains(problem))
            problems_ << problem;
        return tableWord;
    }

private:
    bool english_;
    QStringList& problems_;
};

// A key with its value, which a line does not break apart.
QString keyRoff(const CommandOption& key, const Words& words) {
    QString text = bold(QStringLiteral("--") + key.name());
    if (!key.takesValue())
        return text;
    if (key.choices.isEmpty())
        return text + QStringLiteral("\\~") + italic(words.name(key.key.valueName()));
    QStringList choices;
    for (const QString& choice : key.choices)
        choices << bold(choice);
    return text + QStringLiteral("\\~") + choices.join(QLatin1Char('|'));
}

// A piece of a form as one roff word: a bracket is broken only between the choices of a OneOf.
QString pieceRoff(const UsagePiece& piece, const Words& words) {
    const auto joined = [&words](const std::vector<UsagePiece>& pieces, const QString& between) {
        QStringList parts;
        for (const UsagePiece& p : pieces)
            parts << pieceRoff(p, words);
        return parts.join(between);
    };
    switch (piece.shape) {
    case UsagePiece::Shape::Argument:
        return italic(words.name(piece.argument->name));
    case UsagePiece::Shape::Key:
        return keyRoff(*piece.key, words);
    case UsagePiece::Shape::Optional:
        return QLatin1Char('[') + joined(piece.inside, QStringLiteral("\\~")) + QLatin1Char(']');
    case UsagePiece::Shape::OneOf:
        break;
    }
    return QLatin1Char('[') + joined(piece.inside, QStringLiteral("\\~| ")) + QLatin1Char(']');
}

bool holdsKey(const UsagePiece& piece) {
    return piece.shape == UsagePiece::Shape::Key ||
           std::any_of(piece.inside.begin(), piece.inside.end(), holdsKey);
}

QString synopsisRoff(const Words& words) {
    QString out;
    for (const Command* command : commandTable())
        for (const UsageForm& form : command->forms) {
            out += QStringLiteral(".SY zorvel-cli\n");
            if (formHasWord(*command, form))
                out += QStringLiteral(".B ") + command->name + QLatin1Char('\n');
            for (const UsagePiece& piece : form)
                out += pieceRoff(piece, words) + QLatin1Char('\n');
            out += QStringLiteral(".YS\n");
        }
    return out;
}

// ".BR \-\-password\-file ," and so on, the last with a full stop.
QString keyListRoff(const QStringList& names) {
    QString out;
    for (qsizetype i = 0; i < names.size(); ++i)
        out += QStringLiteral(".BR ") + roff(names[i]) +
               (i + 1 < names.size() ? QStringLiteral(" ,\n") : QStringLiteral(" .\n"));
    return out;
}

QString commandEntry(const Command& command, const QString& body, const Words& words) {
    // The head names the arguments; the keys are listed at the end and have entries of their own.
    QString out = QStringLiteral(".TP\n") + bold(command.name);
    for (const UsagePiece& piece : command.forms.value(0))
        if (!holdsKey(piece))
            out += QLatin1Char(' ') + pieceRoff(piece, words);
    out += QLatin1Char('\n') + body;
    if (!command.programWide) {
        QStringList names;
        for (const CommandOption* option : command.options + QList{&helpKey()})
            names << QStringLiteral("--") + option->name();
        out += words.keysHeading() + QLatin1Char('\n') + keyListRoff(names);
    }
    return out;
}

QString keyEntry(const DocumentedKey& key, const QString& body, const Words& words) {
    QStringList names;
    for (const QString& name : namesOf(*key.key, true))
        names << bold(name);
    QString out = QStringLiteral(".TP\n") + names.join(QStringLiteral(", "));
    if (key.key->takesValue())
        out += QLatin1Char(' ') + italic(words.name(key.key->key.valueName()));
    out += QLatin1Char('\n');
    if (!key.commands.isEmpty()) {
        QStringList commands;
        for (const QString& command : key.commands)
            commands << bold(command);
        out += QLatin1Char('(') + commands.join(QStringLiteral(", ")) + QStringLiteral(")\n");
    }
    return out + body;
}

struct Block {
    QString kind; // "synopsis", "command", "key"; empty for the prose between blocks
    QString name;
    QString body;
};

} // namespace

ManualPage manualPage(const QString& templateText, ManualLanguage language) {
    static const QRegularExpression kMarker(
        QStringLiteral("^\\.\\\\\" @(synopsis|command|key)(?: ([a-z][a-z-]*))?\\s*$"));
    ManualPage page;
    const Words words(language, page.problems);
    // The template cut into the prose between blocks and the blocks themselves.
    QStringList lines = templateText.split(QLatin1Char('\n'));
    if (lines.constLast().isEmpty())
        lines.removeLast();
    QList<Block> parts;
    qsizetype open = -1; // the block the lines go into; -1: prose
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = kMarker.match(line);
        if (m.hasMatch()) {
            parts.append({m.captured(1), m.captured(2), QString()});
            open = parts.size() - 1;
            continue;
        }
        if (line.startsWith(QLatin1String(".SH")))
            open = -1;
        if (open < 0)
            parts.append({QString(), QString(), line + QLatin1Char('\n')});
        else
            parts[open].body += line + QLatin1Char('\n');
    }

    QMap<QString, const Command*> commands;
    for (const Command* command : commandTable())
        if (!command->name.isEmpty())
            commands.insert(command->name, command);
    QMap<QString, DocumentedKey> keys;
    for (const DocumentedKey& key : documentedKeys())
        keys.insert(key.name, key);
    QMap<QString, int> seen;
    for (const Block& block : parts) {
        if (block.kind.isEmpty()) {
            page.text += block.body;
            continue;
        }
        const QString what =
            block.kind + (block.name.isEmpty() ? QString() : QLatin1Char(' ') + block.name);
        if (++seen[what] > 1) {
            page.problems << QStringLiteral("\"@%1\" is given twice").arg(what);
            continue;
        }
        const bool described = !block.body.trimmed().isEmpty();
        if (block.kind == QLatin1String("synopsis")) {
            page.text += synopsisRoff(words) + block.body;
        } else if (block.kind == QLatin1String("command") && commands.contains(block.name)) {
            if (!described)
                page.problems << QStringLiteral("the command %1 is not described").arg(block.name);
            page.text += commandEntry(*commands.value(block.name), block.body, words);
        } else if (block.kind == QLatin1String("key") && keys.contains(block.name)) {
            if (!described)
                page.problems << QStringLiteral("the key --%1 is not described").arg(block.name);
            page.text += keyEntry(keys.value(block.name), block.body, words);
        } else {
            page.problems
                << QStringLiteral("\"@%1\" names nothing in zorvel-cli's table").arg(what);
        }
    }
    if (!seen.contains(QStringLiteral("synopsis")))
        page.problems << QStringLiteral("no \"@synopsis\"");
    for (const QString& name : commands.keys())
        if (!seen.contains(QStringLiteral("command ") + name))
            page.problems
                << QStringLiteral("the command %1 has no \"@command %1\" block").arg(name);
    for (const QString& name : keys.keys())
        if (!seen.contains(QStringLiteral("key ") + name))
            page.problems << QStringLiteral("the key --%1 has no \"@key %1\" block").arg(name);
    return page;
}
