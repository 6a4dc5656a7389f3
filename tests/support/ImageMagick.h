#pragma once

// Pictures of the kinds that ordinary tools write, made at test time by ImageMagick's convert
// from one colourful source of 200 x 150 pixels. Where convert is missing, convertProgram() is
// empty: skip with that reason.

#include <QString>
#include <QStringList>

QString convertProgram();

// Runs convert with `args`; false with what it said in *error.
bool convert(const QStringList& args, QString* error);
// The same, with what it wrote to its standard output (a raw decoding: "rgba:-") in *out.
bool convertOutput(const QStringList& args, QByteArray* out, QString* error);

// The kinds by name, each with the convert arguments that make it from the source:
//   "classic 24", "classic 32" (with alpha), "V5 24", "V4 24", "V5 32 alpha" (bit fields),
//   "RGB565", "RLE8", "palette 1", "palette 4", "palette 8", "V5 palette 4", "OS/2 24", "OS/2
//   palette 8", "PNG", "JPEG" (the last two a real PNG and JPEG, whatever the name).
QStringList pictureKinds();
// Makes the picture of `kind` at `path` (the source is made beside it the first time).
bool makePicture(const QString& kind, const QString& path, QString* error);

// A smaller colourful source, 67 x 41 pixels unless `width` and `height` say otherwise,
// `folder`/source.png (rows of an odd length, passes of Adam7 that do not fill evenly), noise
// from `seed` at 16 bits so that low bits and low bytes all vary; and the same with an alpha
// that runs from opaque to wholly transparent, `folder`/source-alpha.png.
bool makeOddSources(const QString& folder, QString* error, int width = 67, int height = 41,
                    int seed = 1);
