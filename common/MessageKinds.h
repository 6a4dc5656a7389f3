#pragma once

// What a message to the user is, apart from how it is shown: the sound that goes before it,
// the kind of box, its buttons and the answer. Parts that do not show boxes themselves (the
// codec through its host) speak of messages with these alone.

enum class Sound { Warning, Question, Information, Beep };

enum class MsgKind { Warning, Error, Information, Confirmation };
// YesNoCopy: a third answer that writes into a copy of the file instead of the file itself.
enum class MsgButtons { Ok, YesNo, YesNoCancel, YesNoCopy };
enum class MsgResult { Ok, Yes, No, Cancel, Closed, Copy };
