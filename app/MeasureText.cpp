#include "app/MeasureText.h"

#include "common/Document.h"
#include "common/State.h"
#include "common/Text8.h"

void MeasureText(Document& text) {
    // Converting every line first means a line that Windows-1251 cannot hold stops the
    // measure before a line is removed or a counter changed.
    QList<QByteArray> lines = text.Lines();
    while (!lines.isEmpty() && IsBlankLine(lines.last())) {
        text.Delete(text.Count() - 1);
        lines.removeLast();
    }
    TotalChars = lines.isEmpty() ? 0 : 1;
    PrintableChars = 0;
    ControlChars = lines.isEmpty() ? 0 : 1;
    LineCount = static_cast<int32_t>(lines.size());
    for (const QByteArray& line : lines) {
        const auto length = static_cast<int32_t>(line.size());
        TotalChars += length + 1;
        PrintableChars += length;
        ControlChars += 1;
    }
}
