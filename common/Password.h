#pragma once

// Passwords are 8-bit Windows-1251 bytes, as typed or read from a file.

#include "common/Secret.h"

#include <QByteArrayView>

// The one byte that stands for an empty password (a build setting).
inline constexpr char kDefaultKey = static_cast<char>(ZORVEL_DEFAULT_KEY);

// The key that hides and reads a record with `password`: the password itself, and for an
// empty one the built-in key byte, so that no record is ever scrambled with nothing.
SecretBytes keyOfPassword(QByteArrayView password);

// Whether a text or a file may be sealed with `password`, as typed or as keyOfPassword() made
// it: neither the empty password nor the built-in key that stands for it is a secret, and
// sealing with one would hide nothing.
bool canSealWith(QByteArrayView password);

// A password given on a line of its own (a password file's first line, an environment
// variable's value) ends at the first CR or LF; nothing after it is the password's.
constexpr bool endsPasswordLine(char c) {
    return c == '\r' || c == '\n';
}
// The password such a line gives: the bytes of `text` before its first CR or LF.
QByteArrayView passwordLine(QByteArrayView text);
