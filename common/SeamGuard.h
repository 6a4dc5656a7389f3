#pragma once

// Every test seam of the program is a namespace named after what it stands in for
// (MessageSeam, FileDialogSeam, ...) with the same verbs: enable() turns it on afresh, queue()
// gives the next answer, set...() a standing fault, hook or value, take...() hands back what
// was recorded and forgets it, clear() turns it off and forgets everything. Each has a Guard
// that a test holds: it turns the seam on (or sets what it is given) and clears the seam when
// it goes, whichever way the test ends.

template <void (*Clear)()> class SeamGuard {
public:
    SeamGuard(const SeamGuard&) = delete;
    SeamGuard& operator=(const SeamGuard&) = delete;
    ~SeamGuard() { Clear(); }

protected:
    SeamGuard() = default;
};
