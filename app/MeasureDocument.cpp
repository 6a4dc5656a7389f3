#include "app/MeasureDocument.h"

#include "app/Document.h"

MeasuredDocument measureDocument(Document& text) {
    MeasuredDocument measured{text.snapshot(), {}};
    TextMeasure measure;
    for (qsizetype i = 0; i < measured.lines.count(); ++i) {
        measured.lines.measureLine(i, measure);
        measure.lineEnd();
    }
    measured.counts = measure.counts();
    measured.lines.keepFirst(measured.counts.lines);
    text.keepFirstLines(int(measured.counts.lines));
    return measured;
}
