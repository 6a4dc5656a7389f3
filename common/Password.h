#pragma once

// Passwords are 8-bit Windows-1251 bytes, as typed or read from a file.

#include "common/Secret.h"

#include <QByteArrayView>

// The one byte that stands for an empty password (a build setting).
inline constexpr char kDefaultKey = static_cast<char>(ZORVEL_DEFAULT_KEY);

// The key that hides and reads a record with `password`: the password itself, and for an
// empty one the built-in key byte, so that no record is ever scrambled with nothing.
SecretBytes keyOfPassword(QByteArrayView password);
