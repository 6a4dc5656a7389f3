#pragma once

// Seeded noise, the same bytes for the same seed on every machine and in every build: pixels
// whose low bits all vary, texts and passwords of any byte. Pictures whose hides were written
// down once (their SHA-256 kept in a test) and the fuzz corpus were made from these bytes, so
// they never change. Every seed gives bytes of its own.

#include <QByteArray>

namespace Fixtures {

QByteArray noise(qsizetype size, quint32 seed);

} // namespace Fixtures
