#pragma once

// zorvel-cli's manual page, its prose from a template and its option sections from the
// command table. The template holds a block for each command and each key, begun by a
// comment line that names it and ended by the next such line or section:
//
//   .\" @synopsis            the forms of every command, made from the table
//   .\" @command hide        hide's entry: its forms' arguments, the block, its keys
//   .\" @key password-file   the key's entry: its names and value, its commands, the block
//
// A command or key of the table that has no block, a block that names none, an empty block
// or one given twice, and the template is refused: the page is made only once every key is
// described.
//
// The page is Russian or English, as its template is. The words the maker writes itself (the
// heading of a command's keys, the names of values and arguments) are its own in both
// languages, not the program's of the moment, so that the page does not change with the
// language the build runs in; a name it has no words for is refused as well.

#include <QString>
#include <QStringList>

struct ManualPage {
    QString text;
    QStringList problems; // what the template lacks or has too much; empty where it is whole
};

enum class ManualLanguage { Russian, English };

ManualPage manualPage(const QString& templateText,
                      ManualLanguage language = ManualLanguage::Russian);
