#pragma once

// The password of the command line's current run, until the command line passes it along
// itself; nothing else shares it.

#include "common/Password.h"

#include <QByteArray>

extern QByteArray currentPassword;

// Replaces an empty currentPassword by kDefaultKey (keyOfPassword).
void applyEmptyPasswordRule();
