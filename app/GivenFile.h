#pragma once

// Files handed to the program from outside its dialogs: the file argument of a start ("Open
// with" of a file manager or the desktop menu) and a file dropped from a file manager. Names
// are the real ones (common/FileName.h), bytes that are not UTF-8 included.

#include <QByteArray>
#include <QString>
#include <optional>

class QMimeData;

// True when the file is to be read as a picture: a regular file that begins as a BMP does
// ("BM", then a header size that some kind of BMP has at offset 14) or as a PNG does (its
// signature), or any file whose name ends in ".bmp" or ".png" in any case, so that a spoilt
// picture is still reported as a picture. A text
// that happens to begin with "BM" is a text.
bool isPictureFile(const QString& path);

// The first local file that a drop names (its text/uri-list); nothing when it names none. A
// file on another host (file://host/...) is not local.
std::optional<QString> droppedFile(const QMimeData* data);

// The current folder by its real name; empty when it is gone.
QByteArray currentFolder();

// A file argument as it was given, made absolute against the current folder.
QString givenFileName(const QByteArray& argument);
