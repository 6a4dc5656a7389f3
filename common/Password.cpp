#include "common/Password.h"

#include <algorithm>

SecretBytes keyOfPassword(QByteArrayView password) {
    const char builtIn = kDefaultKey;
    return SecretBytes(password.isEmpty() ? QByteArrayView(&builtIn, 1) : password);
}

bool canSealWith(QByteArrayView password) {
    return !password.isEmpty() && password != keyOfPassword({}).view();
}

QByteArrayView passwordLine(QByteArrayView text) {
    return text.first(std::find_if(text.begin(), text.end(), endsPasswordLine) - text.begin());
}
