#pragma once

// A shell can open standard output or standard error on a file that the command itself reads
// or writes ("2<> picture", ">> text", "2> a link to the output"): a message or a figure written
// there would land inside that file, over a picture's header or at its end. Such a command is
// refused before it reads or writes anything.

#include <QList>
#include <QString>
#include <optional>

// What a command does with a file it is given.
enum class FileUse {
    None,    // no file
    Read,    // a text, a password, data: only read ("-" is standard input)
    Picture, // read, or changed in place
    Written, // made anew or replaced whole ("-" is standard output)
};

struct NamedFile {
    QString path;
    FileUse use = FileUse::Read;
    QString label; // how a message names it: "ТЕКСТ", "--password-file"
};

enum class StandardStream { Output, Error };

struct StreamClash {
    StandardStream stream;
    NamedFile file;
};

// The standard stream, open for writing, that is one of `files` (the same regular file:
// device and inode); standard error first, since nothing can be said where that clashes. An
// output that is standard output's own file is that stream itself, written as asked ("--output
// /dev/stdout").
std::optional<StreamClash> streamOnNamedFile(const QList<NamedFile>& files);
