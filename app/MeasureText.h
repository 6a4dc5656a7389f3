#pragma once

class Document;

// Removes the blank lines at the end of the text (every character of a blank line has a code
// of 32 or less) and sets TotalChars, PrintableChars, ControlChars and LineCount.
void MeasureText(Document& text);
