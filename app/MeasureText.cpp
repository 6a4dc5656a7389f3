#include "app/MeasureText.h"

#include "common/Document.h"
#include "common/State.h"

#include <algorithm>

namespace {
bool isBlank(const QByteArray& line) {
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 32; });
}
} // namespace

void MeasureText(Document& text) {
    TotalChars = 1;
    PrintableChars = 0;
    ControlChars = 1;
    while (text.Count() > 0 && isBlank(text.Line(text.Count() - 1)))
        text.Delete(text.Count() - 1);
    const QList<QByteArray> lines = text.Lines();
    if (lines.isEmpty()) {
        TotalChars = 0;
        ControlChars = 0;
    }
    LineCount = static_cast<int32_t>(lines.size());
    for (const QByteArray& line : lines) {
        const auto length = static_cast<int32_t>(line.size());
        TotalChars += length + 1;
        PrintableChars += length;
        ControlChars += 1;
    }
}
