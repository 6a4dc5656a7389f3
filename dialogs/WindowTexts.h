#pragma once

// The window's own words: what the main window, its flows and its dialogs say that neither
// the codec nor the command line says (those are common/Texts.h and the codec's result
// texts). Each is a function here, so that the translation step wraps them in one place.

#include <QString>
#include <cstdint>

namespace WindowTexts {

QString countMismatch(int64_t counted, int64_t inText);
QString cannotSeal();

} // namespace WindowTexts
