#pragma once

// The stop request of a running extraction. The main window owns it and hands it to the
// extraction; "Создать" and closing set it, and the extraction, which clears it as it begins to
// read its text, looks at it at each pump. It stands set whenever no extraction reads.
class ExtractionStop {
public:
    void request() { requested_ = true; }
    bool requested() const { return requested_; }
    void clear() { requested_ = false; }

private:
    bool requested_ = true;
};
