#pragma once

#include "common/TextMeasure.h"
#include "common/TextSnapshot.h"

class Document;

// The text as the measure leaves it: the lines that a hide writes, with their counts.
struct MeasuredDocument {
    TextSnapshot lines; // the blank lines at the end are not among them
    TextCounts counts;
};

// The text measure (common/TextMeasure.h) of the document. Takes the lines once, counts them,
// removes the blank lines at the end of the text from the text area in one edit, and
// returns what it counted. A line that Windows-1251 cannot hold stops it before anything is
// removed.
MeasuredDocument measureDocument(Document& text);
