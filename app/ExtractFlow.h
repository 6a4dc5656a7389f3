#pragma once

// Reading a picture's record back into the text area through the codec's one-call reading,
// with the extraction lock, the progress window, the stop and the messages around it.

#include "app/ExtractionStop.h"
#include "app/FlowHost.h"

#include <QByteArrayView>
#include <QString>

// Reads the record of `picture` with `key` into the host's text area. True when the text
// phase was reached and the text read whole or stopped (`stop` requested meanwhile).
// A sealed text is opened with the same password and shown only once it has opened; a wrong
// password or a damaged one is said, and the text area keeps what it had. A record that
// carries a file shows the lines that hold it, with a message that the CLI takes it out.
// *sealedText, where given, tells whether what is shown is a sealed text that opened.
bool extractText(FlowHost& host, const QString& picture, QByteArrayView key, ExtractionStop& stop,
                 bool* sealedText = nullptr);
