#include "tests/support/Noise.h"

namespace Fixtures {

QByteArray noise(qsizetype size, quint32 seed) {
    QByteArray out(size, Qt::Uninitialized);
    // A 32-bit xorshift, its state the seed; 0, which it would never leave, stands apart.
    quint32 x = seed != 0 ? seed : 0x9E3779B9u;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = char(x >> 24);
    }
    return out;
}

} // namespace Fixtures
