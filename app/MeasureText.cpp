#include "app/MeasureText.h"

#include "common/Document.h"
#include "common/State.h"
#include "common/TextMeasure.h"

void MeasureText(Document& text) {
    // Converting every line first means a line that Windows-1251 cannot hold stops the
    // measure before a line is removed or a counter changed.
    const QList<QByteArray> lines = text.Lines();
    const TextCounts counts = MeasureLines(lines);
    for (int64_t blank = lines.size() - counts.lines; blank > 0; --blank)
        text.Delete(text.Count() - 1);
    TotalChars = static_cast<int32_t>(counts.total);
    PrintableChars = static_cast<int32_t>(counts.printable);
    ControlChars = static_cast<int32_t>(counts.control);
    LineCount = static_cast<int32_t>(counts.lines);
}
