#include "app/MeasureText.h"

#include "common/Document.h"
#include "common/State.h"
#include "common/Text8.h"

void MeasureText(Document& text) {
    TotalChars = 1;
    PrintableChars = 0;
    ControlChars = 1;
    while (text.Count() > 0 && IsBlankLine(text.Line(text.Count() - 1)))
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
