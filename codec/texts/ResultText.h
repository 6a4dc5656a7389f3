#pragma once

// The user's words for what the codec did, said alike by the program's message boxes and by
// zorvel-cli, which adds the file's name and the system's reason on lines of its own.

#include "codec/Carrier.h"
#include "codec/Record.h"

#include <QString>

enum class CodecTask { Hide, Extract };

// The sentence for `result` of a hide or an extraction; `depth` is the hide's, for Ok. An
// IoError is said by the system's own text, which the caller has, and a stopped extraction by
// none: both give an empty text.
QString resultText(CodecTask task, CodecResult result, int depth = 0);

// The password limit: the program's sentence, and zorvel-cli's usage error with its reason.
QString passwordTooLongText();
QString passwordTooLongUsage();

// Why a carrier found in the record did not open (`result` not Ok; `costs` as stored, for
// TooCostly). The window says it in a message box, where nothing of the carrier is shown;
// zorvel-cli says it on standard error, where nothing is written out. A plain file that is
// Unsealed is no failure of the window's, which asks first, and zorvel-cli words it itself.
QString carrierFailureInWindow(OpenResult result, const KeyCosts& costs = {});
QString carrierFailureOnCommandLine(OpenResult result, const KeyCosts& costs = {});
