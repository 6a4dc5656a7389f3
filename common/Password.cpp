/*
 * Substitutes a one-byte key for an empty password; others pass unchanged.
 */
#include "common/Password.h"

QByteArray keyOfPassword(const QByteArray& password) {
    return password.isEmpty() ? QByteArray(1, kDefaultKey) : password;
}
