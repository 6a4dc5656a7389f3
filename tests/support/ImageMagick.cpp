/*
 * Turns a table of recipes into convert command lines and runs them. makePicture makes two source
 * pictures in the output's folder if they are not there, picks the recipe by name and converts the
 * source with or without alpha. makeOddSources writes sources under the same two names, so a
 * makePicture in that folder afterwards starts from those instead. Each run ends in convertOutput,
 * which decides what counts as a failure.
 */
#include "tests/support/ImageMagick.h"

#include "tests/support/Process.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

struct Recipe {
    const char* kind;
    bool alpha; // made from the source with an alpha channel
    QStringList args;
    // Put before the output path, it decides the format whatever the file's extension says.
    const char* format; // the output's coder, "BMP3:", ...
};

// The order here is the order in which pictureKinds gives the names, and makePicture finds a
// recipe by its exact name.
const QList<Recipe>& recipes() {
    static const QList<Recipe> kRecipes = {
        {"classic 24", false, {}, "BMP3:"},
        {"classic 32", true, {"-define", "bmp3:alpha=true"}, "BMP3:"},
        {"V5 24", false, {}, "BMP:"},
        {"V4 24", false, {"-define", "bmp:format=bmp4"}, "BMP:"},
        {"V5 32 alpha", true, {}, "BMP:"},
        {"RGB565", false, {"-define", "bmp:subtype=RGB565"}, "BMP:"},
        {"RLE8", false, {"-type", "Palette", "-compress", "RLE"}, "BMP3:"},
        {"palette 1", false, {"-monochrome", "-compress", "None"}, "BMP3:"},
        {"palette 4", false, {"-colors", "16", "-compress", "None"}, "BMP3:"},
        {"palette 8", false, {"-type", "Palette", "-compress", "None"}, "BMP3:"},
        {"V5 palette 4", false, {"-colors", "16", "-compress", "None"}, "BMP:"},
        {"OS/2 24", false, {}, "BMP2:"},
        {"OS/2 palette 8", false, {"-type", "Palette"}, "BMP2:"},
        {"PNG", false, {}, "PNG:"},
        {"JPEG", false, {"-quality", "90"}, "JPEG:"},
    };
    return kRecipes;
}

} // namespace

QString convertProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("convert"));
}

bool convert(const QStringList& args, QString* error) {
    QByteArray ignored;
    return convertOutput(args, &ignored, error);
}

bool convertOutput(const QStringList& args, QByteArray* out, QString* error) {
    const ProgramResult r =
        runProgram(QFile::encodeName(convertProgram()), utf8Arguments(args), {.timeoutMs = 60000});
    // 127 is the shell's code for a command not found; other failures pass on the program's error
    // output. *out is set only on success and *error only on failure, where it must not be null.
    if (r.code != 0) {
        *error = r.code == 127 || r.timedOut ? QStringLiteral("convert did not run") : r.err;
        return false;
    }
    *out = r.out;
    return true;
}

QStringList pictureKinds() {
    QStringList kinds;
    for (const Recipe& r : recipes())
        kinds << QLatin1String(r.kind);
    return kinds;
}

bool makePicture(const QString& kind, const QString& path, QString* error) {
    const QString dir = QFileInfo(path).absolutePath();
    const QString source = dir + QStringLiteral("/source.png");
    const QString withAlpha = dir + QStringLiteral("/source-alpha.png");
    // The second gradient is made 150x200 and turned by 90 degrees to 200x150, so it runs across
    // the first; Screen blends the two, and the colour varies in both directions.
    if (!QFileInfo::exists(source) &&
        !convert({"-size", "200x150", "gradient:red-blue", "(", "-size", "150x200",
                  "gradient:yellow-black", "-rotate", "90", ")", "-compose", "Screen", "-composite",
                  source},
                 error))
        return false;
    // The mask's brightness becomes the alpha, from opaque at white down to 20 percent at gray20,
    // so no pixel is wholly transparent.
    if (!QFileInfo::exists(withAlpha) &&
        !convert({source, "(", "-size", "200x150", "gradient:white-gray20", ")", "-alpha", "off",
                  "-compose", "CopyOpacity", "-composite", withAlpha},
                 error))
        return false;
    // "classic 32", for example, runs convert with source-alpha.png, -define, bmp3:alpha=true and
    // BMP3: joined to the path.
    for (const Recipe& r : recipes())
        if (kind == QLatin1String(r.kind))
            return convert(QStringList{r.alpha ? withAlpha : source} + r.args +
                               QStringList{QLatin1String(r.format) + path},
                           error);
    *error = QStringLiteral("no such kind: ") + kind;
    return false;
}

bool makeOddSources(const QString& folder, QString* error, int width, int height, int seed) {
    const QString source = folder + QStringLiteral("/source.png");
    const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
    const QString turned = QStringLiteral("%1x%2").arg(height).arg(width);
    // Both files are written anew even if they exist. -seed and -attenuate must stand before
    // +noise to act on it, and the second command reads the source.png that the first has made, so
    // it runs only if that succeeded.
    return convert({"-size",
                    size,
                    "gradient:red-blue",
                    "(",
                    "-size",
                    turned,
                    "gradient:yellow-black",
                    "-rotate",
                    "90",
                    ")",
                    "-compose",
                    "Screen",
                    "-composite",
                    "-seed",
                    QString::number(seed),
                    "-attenuate",
                    "0.3",
                    "+noise",
                    "Gaussian",
                    source},
                   error) &&
           convert({source, "(", "-size", size, "gradient:white-none", ")", "-compose",
                    "CopyOpacity", "-composite", folder + QStringLiteral("/source-alpha.png")},
                   error);
}
