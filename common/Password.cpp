#include "common/Password.h"

#include <algorithm>

SecretBytes keyOfPassword(QByteArrayView password) {
    const char builtIn = kDefaultKey;
    return SecretBytes(password.isEmpty() ? QByteArrayView(&builtIn, 1) : password);
}

QByteArrayView passwordLine(QByteArrayView text) {
    return text.first(std::find_if(text.begin(), text.end(), endsPasswordLine) - text.begin());
}
