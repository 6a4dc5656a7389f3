#include "app/MeasureText.h"

#include "app/Document.h"
#include "common/State.h"

MeasuredText measureText(Document& text) {
    MeasuredText measured{text.snapshot(), {}};
    TextMeasure measure;
    for (qsizetype i = 0; i < measured.lines.count(); ++i) {
        const QByteArray line = measured.lines.line(i);
        measure.chars(line.constData(), line.size());
        measure.lineEnd();
    }
    measured.counts = measure.counts();
    measured.lines.keepFirst(measured.counts.lines);
    text.keepFirstLines(int(measured.counts.lines));
    measuredTotalChars = static_cast<int32_t>(measured.counts.total);
    measuredPrintableChars = static_cast<int32_t>(measured.counts.printable);
    measuredControlChars = static_cast<int32_t>(measured.counts.control);
    measuredLineCount = static_cast<int32_t>(measured.counts.lines);
    return measured;
}
