#pragma once

// Colour numbers as the settings file stores them: an explicit colour is
// red + 256 * green + 65536 * blue; a colour of the desktop scheme is 2147483648 plus the
// scheme's colour index, which as a signed 32-bit number is negative.

#include <QColor>
#include <cstdint>

class QPalette;

inline constexpr int32_t schemeColorNumber(int index) {
    return static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(index));
}

// The scheme's colour of text in windows: the text area font's colour in the main window's layout.
inline constexpr int32_t kWindowTextColorNumber = schemeColorNumber(8);

inline constexpr bool isSchemeColorNumber(int32_t number) {
    return number < 0;
}

// The colour a number stands for; scheme colours are taken from `palette`. An index the
// scheme does not have gives black.
QColor resolveColorNumber(int32_t number, const QPalette& palette);

// The number of an explicit colour (the alpha channel is dropped).
int32_t explicitColorNumber(const QColor& color);
