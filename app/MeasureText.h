#pragma once

class Document;

// The text measure (common/TextMeasure.h) of the document: removes the blank lines at the end
// of the text and sets TotalChars, PrintableChars, ControlChars and LineCount.
void MeasureText(Document& text);
