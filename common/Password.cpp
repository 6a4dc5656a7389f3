#include "common/Password.h"

SecretBytes keyOfPassword(QByteArrayView password) {
    const char builtIn = kDefaultKey;
    return SecretBytes(password.isEmpty() ? QByteArrayView(&builtIn, 1) : password);
}
