#pragma once

// The picture's kind and what a hide does to it, in the user's words: the question before a
// hide that would spoil the picture, and `info`'s lines. The window and zorvel-cli say them
// alike.

#include "codec/PictureFormat.h"

#include <QString>

namespace Texts {

// What stands out about a picture of these headers: for Compressed the method ("RLE8",
// "JPEG"), for NotBmp what the file is ("PNG", "файл короче заголовков BMP", or nothing
// known), for Inconsistent what contradicts what ("точки начинаются за концом файла").
// Empty for every other kind.
QString pictureDetail(const PictureFormat& format);

// The question's text, without goOnAnyway(): one sentence for each harm that asks. Empty
// where nothing asks.
QString pictureWarning(const HideDamage& damage);
// The kind, as `info` names it: "обычный BMP, 24 бита на точку".
QString pictureKind(const HideDamage& damage);
// What a hide does there, as `info` says it.
QString hideEffect(const HideDamage& damage);

} // namespace Texts
