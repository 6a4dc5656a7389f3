#pragma once

// Opening a text file into the text area, as "Открыть", `zorvel FILE` and a dropped text do:
// its lines are handed over in pieces while the file is read, as an extraction hands over
// the lines it reads, so that the window stays alive and the text is in memory once, in the
// text area.

#include "app/ExtractionStop.h"
#include "app/FlowHost.h"

#include <QString>

struct TextLoad {
    enum Result {
        Loaded,  // the text area holds the file's text, every line ended by a line break
        Stopped, // "Создать" or closing asked to stop; the text area is empty
        Failed,  // the file could not be read whole; the text area is empty
    };
    Result result = Failed;
    bool endsWithBreak = false; // Loaded: the file's text ended with a line break
};

// Reads the open text file `fd` (named `path`) into the host's text area, replacing what it
// held, under the extraction's lock and with its progress window; the same rules as
// loadTextFile (common/TextFile.h): CR LF, a lone CR and a lone LF end a line, the first zero
// byte ends the text, a text larger than kMaxTextChars is refused. `stop` is cleared as the
// reading begins, looked at each pump and set again at the end; a stop ends with a beep.
// Failed words the failure in *error.
TextLoad loadTextInto(FlowHost& host, int fd, const QString& path, ExtractionStop& stop,
                      QString* error);
