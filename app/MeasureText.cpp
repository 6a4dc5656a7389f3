#include "app/MeasureText.h"

#include "common/Document.h"
#include "common/State.h"

MeasuredText MeasureText(Document& text) {
    MeasuredText measured{text.Snapshot(), {}};
    TextMeasure measure;
    for (qsizetype i = 0; i < measured.lines.Count(); ++i) {
        const QByteArray line = measured.lines.Line(i);
        measure.Chars(line.constData(), line.size());
        measure.LineEnd();
    }
    measured.counts = measure.Counts();
    measured.lines.KeepFirst(measured.counts.lines);
    text.KeepFirstLines(int(measured.counts.lines));
    measuredTotalChars = static_cast<int32_t>(measured.counts.total);
    measuredPrintableChars = static_cast<int32_t>(measured.counts.printable);
    measuredControlChars = static_cast<int32_t>(measured.counts.control);
    measuredLineCount = static_cast<int32_t>(measured.counts.lines);
    return measured;
}
