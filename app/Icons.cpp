/*
 * Draws the program's icons in code, without picture files. A command's icon starts as a grid of
 * letters, checked at compile time; gridOf picks it, fromGrid turns it into a 16 x 16 image,
 * greyed derives the disabled form from that image, and addPicture puts each form into the icon at
 * two sizes. The program's own icon takes another path: it is painted as shapes, afresh for each
 * of its sizes. Nothing is kept between calls, so every call builds its icon anew.
 */
#include "app/Icons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <string_view>

namespace {

// A picture is 16 rows of 16 letters, one letter a pixel:
//   k black   m maroon  g green  o olive   n navy  p purple   t teal  s silver
//   d grey    r red     l lime   y yellow  b blue  f fuchsia  a aqua  w white
// and '.' for a see-through pixel.
using Grid = std::array<std::string_view, 16>;

// A letter's position here is the index of its colour in kColours, so the two must keep the same
// order: 'y' stands at 11, and kColours[11] is 0xffffff00, opaque yellow. The '.' is not among the
// letters, and the failed search for it is what marks a see-through pixel.
constexpr std::string_view kLetters = "kmgonptsdrlybfaw";
constexpr std::array<QRgb, 16> kColours = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};

// Being constexpr, this runs in the static_asserts below, so a mistyped picture stops the build. A
// Grid with too few rows still compiles, its last rows being empty views; their size of 0 fails
// the length test. Too many rows are refused by the array itself.
constexpr bool wellFormed(const Grid& grid) {
    for (std::string_view row : grid) {
        if (row.size() != 16) {
            return false;
        }
        for (char letter : row) {
            if (letter != '.' && kLetters.find(letter) == std::string_view::npos) {
                return false;
            }
        }
    }
    return true;
}

// clang-format off
constexpr Grid kNew = {
    "................",
    ".kkkkkkk...o.o.o",
    ".kwwwwwkk...yyy.",
    ".kwwwwwkwk.oywyo",
    ".kwwwwwkkkk.yyy.",
    ".kwwwwwwwwko.o.o",
    ".kwwwwwwwwk.....",
    ".kwwwwwwwwk.....",
    ".kwwwwwwwwk.....",
    ".kwwwwwwwwk.....",
    ".kwwwwwwwwk.....",
    ".kwwwwwwwwk.....",
    ".kwwwwwwwwk.....",
    ".kwwwwwwwwk.....",
    ".kwwwwwwwwk.....",
    ".kkkkkkkkkk.....",
};

constexpr Grid kOpen = {
    "................",
    "................",
    "................",
    ".kkkk...........",
    "kyyyyk..........",
    "kyyyyykkkkkkk...",
    "kyyyyyyyyyyyk...",
    "kyyyyyyyyyyyk...",
    "kyykkkkkkkkkkkkk",
    "kykyyyyyyyyyyyk.",
    "kkyyyyyyyyyyyk..",
    "kyyyyyyyyyyyk...",
    "kyyyyyyyyyyk....",
    "kkkkkkkkkkk.....",
    "................",
    "................",
};

constexpr Grid kSave = {
    "................",
    ".kkkkkkkkkkkkk..",
    ".knnwwwwwwwwnnk.",
    ".knnwddddddwnnk.",
    ".knnwwwwwwwwnnk.",
    ".knnwddddddwnnk.",
    ".knnwwwwwwwwnnk.",
    ".knnnnnnnnnnnnk.",
    ".knnnnnnnnnnnnk.",
    ".knnssssssssnnk.",
    ".knnsnnsssssnnk.",
    ".knnsnnsssssnnk.",
    ".knnsnnsssssnnk.",
    ".knnssssssssnnk.",
    ".kkkkkkkkkkkkkk.",
    "................",
};

constexpr Grid kSaveAs = {
    "kkkkk......rr...",
    "kwwwkk.....rr...",
    "kwwwkwk....rr...",
    "kwwwkkkk.rrrrrr.",
    "kwddddwk..rrrr..",
    "kwwwwwwk...rr...",
    "kwdddkkkkkkkkkkk",
    "kwwwwknwwwwwwwnk",
    "kwdddknwdddddwnk",
    "kkkkkknwwwwwwwnk",
    ".....knnnnnnnnnk",
    ".....knnsssssnnk",
    ".....knnsnnssnnk",
    ".....knnsnnssnnk",
    ".....knnsssssnnk",
    ".....kkkkkkkkkkk",
};

constexpr Grid kOpenPicture = {
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwkkkkwk....",
    ".kkkkwwwwwwk....",
    "kyyykwkkkwwk....",
    "kyyykwwwwwwkk...",
    "kyyykwkkkkwkk...",
    "kyyykwwwwwwkk...",
    "kyykkkkkkkkkkkkk",
    "kykyyyyyyyyyyyk.",
    "kkyyyyyyyyyyyk..",
    "kyyyyyyyyyyyk...",
    "kyyyyyyyyyyk....",
    "kkkkkkkkkkk.....",
    "................",
    "................",
};

constexpr Grid kHide = {
    "................",
    "................",
    "..........kkk...",
    "kkkkkkkkkkyyyk.b",
    "kwwwwkyyyyyyyykb",
    "kwkkkkkkkkyyyykb",
    "kwwwwwwwkyyyyykb",
    "kwkkkkkwkkyyyykb",
    "kwwwwwwwwkyyyykb",
    "kwkkkkkkwkkkkk..",
    "kwwwwwwwwk......",
    "kwkkkkwwwk......",
    "kwwwwwwwwk......",
    "kwkkkkkkwk......",
    "kwwwwwwwwk......",
    "kkkkkkkkkk......",
};

constexpr Grid kHideAs = {
    ".............bbb",
    "............kbbb",
    "...........kyybb",
    "..........kyyyyy",
    ".........kyyyyyy",
    "kkkkkkkkkyyykyyy",
    "kwwwwwwkyyyk.kyk",
    "kwkkkkkyyyk...k.",
    "kwwwwkyyykk.....",
    "kwkkkbkykwk.....",
    "kwwkbnkkwwk.....",
    "kwkbnkkkkwk.....",
    "kwkkkwwwwwk.....",
    "kwkkkkkwwwk.....",
    "kwwwwwwwwwk.....",
    "kkkkkkkkkkk.....",
};

constexpr Grid kEstimate = {
    "...kkkkkkkkkk...",
    "...kssssssssk...",
    "...kskkkkkksk...",
    "...kskllllksk...",
    "...kskllllksk...",
    "...kskkkkkksk...",
    "...ksssssssss...",
    "...kskkskkskk...",
    "...ksssssssss...",
    "...kskkskkskk...",
    "...ksssssssss...",
    "...kskkskkskk...",
    "...ksssssssss...",
    "...kskkskkskr...",
    "...ksssssssss...",
    "...kkkkkkkkkk...",
};

constexpr Grid kFont = {
    "................",
    ".......kk.......",
    "......kkkk......",
    "......kkkk......",
    ".....kk..kk.....",
    ".....kk..kk.....",
    "....kk....kk....",
    "....kk....kk....",
    "...kkkkkkkkkk...",
    "...kk......kk...",
    "..kk........kk..",
    "..kk........kk..",
    ".kk..........kk.",
    ".kk..........kk.",
    "kkkk........kkkk",
    "................",
};

constexpr Grid kExit = {
    "k...............",
    "kk...kkkkkkkkk..",
    "kmk..kyyyyyyyk..",
    "kmmk.kyyyyyyyk..",
    "kmmmkkyyyyyyyk..",
    "kmmmmkyyyyyyyk..",
    "kmmmmkyyyyyyyk..",
    "kmymmkyyyyyyyk..",
    "kmymmkyyyyyyyk..",
    "kmmmmkyyyyyyyk..",
    "kmmmmkyyyyyyyk..",
    "kmmmmkyyyyyyyk..",
    "kmmmkkyyyyyyyk..",
    "kmmk.kyyyyyyyk..",
    "kmk..kkkkkkkkkkk",
    "kk..............",
};

constexpr Grid kManual = {
    "................",
    "..kkkkkkkkkkk...",
    ".knnnnnnnnnnnk..",
    ".knnnnwwwnnnnk..",
    ".knnnwwnwwnnnk..",
    ".knnnnnnwwnnnk..",
    ".knnnnnwwnnnnk..",
    ".knnnnwwnnnnnk..",
    ".knnnnwwnnnnnk..",
    ".knnnnnnnnnnnk..",
    ".knnnnwwnnnnnk..",
    ".knnnnnnnnnnnk..",
    ".kkkkkkkkkkkkk..",
    ".kwwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "................",
};

constexpr Grid kAbout = {
    "....kkk.........",
    ".kk.kdk.kk......",
    ".kdkkdkkdk......",
    "..kdddddk.......",
    "kkkdkkkdkkk.....",
    "kdddk.kdddk.....",
    "kkkdkkkdkkk.....",
    "..kdddddk.kkk...",
    ".kdkkdkkkkkskkk.",
    ".kk.kdk.ksssssk.",
    "....kkkkkssssskk",
    ".......ksssksssk",
    ".......kkssssskk",
    "........ksssssk.",
    "........kkkskkk.",
    "..........kkk...",
};
// clang-format on

static_assert(wellFormed(kNew));
// A picture is checked only by its own line here. fromGrid reads 16 letters from each of 16 rows
// without testing, so a new grid needs a line too.
static_assert(wellFormed(kOpen));
static_assert(wellFormed(kSave));
static_assert(wellFormed(kSaveAs));
static_assert(wellFormed(kOpenPicture));
static_assert(wellFormed(kHide));
static_assert(wellFormed(kHideAs));
static_assert(wellFormed(kEstimate));
static_assert(wellFormed(kFont));
static_assert(wellFormed(kExit));
static_assert(wellFormed(kManual));
static_assert(wellFormed(kAbout));

// There is no default case, so a compiler that warns of unhandled enumerators points here when a
// command is added. A value without a case ends in nullptr, which commandIcon turns into an empty
// icon.
const Grid* gridOf(CommandIcon command) {
    switch (command) {
    case CommandIcon::New:
        return &kNew;
    case CommandIcon::Open:
        return &kOpen;
    case CommandIcon::Save:
        return &kSave;
    case CommandIcon::SaveAs:
        return &kSaveAs;
    case CommandIcon::OpenPicture:
        return &kOpenPicture;
    case CommandIcon::Hide:
        return &kHide;
    case CommandIcon::HideAs:
        return &kHideAs;
    case CommandIcon::Estimate:
        return &kEstimate;
    case CommandIcon::Font:
        return &kFont;
    case CommandIcon::Exit:
        return &kExit;
    case CommandIcon::Manual:
        return &kManual;
    case CommandIcon::About:
        return &kAbout;
    }
    return nullptr;
}

QImage fromGrid(const Grid& grid) {
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels. The fill makes them see-through, and the loop then sets
    // only those whose letter has a colour.
    image.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const auto index = kLetters.find(grid[y][x]);
            if (index != std::string_view::npos) {
                image.setPixel(x, y, kColours[index]);
            }
        }
    }
    return image;
}

// The greyed form in the old embossed manner: the dark parts of the picture turn grey and
// get a white edge one pixel down and to the right; the light parts drop out. Letting the
// toolkit fade the colours instead leaves the yellow and white areas as pale smudges.
QImage greyed(const QImage& picture) {
    // Positions outside the picture count as not dark, since the loop below asks for (x - 1, y -
    // 1), which reaches -1 along the top and left edges.
    const auto dark = [&picture](int x, int y) {
        if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) {
            return false;
        }
        const QRgb pixel = picture.pixel(x, y);
        // See-through pixels are never dark. qGray weighs the colours as (11r + 16g + 5b) / 32, so
        // the limit of 160 parts the palette: grey 128, red 87 and lime 127 are dark; silver 192,
        // yellow 215 and aqua 167 are light.
        return qAlpha(pixel) != 0 && qGray(pixel) < 160;
    };
    QImage greyed(picture.size(), QImage::Format_ARGB32);
    greyed.fill(Qt::transparent);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Grey is tested first, so a white edge never covers a dark pixel. Both tests read the
            // source picture, not the one being built. A lone dark pixel at (3, 3) gives grey
            // there and white at (4, 4); one at (15, 15) would have its edge outside and gets
            // none.
            if (dark(x, y)) {
                greyed.setPixel(x, y, kColours[kLetters.find('d')]);
            } else if (dark(x - 1, y - 1)) {
                greyed.setPixel(x, y, kColours[kLetters.find('w')]);
            }
        }
    }
    return greyed;
}

// Adds one look of the icon in two sizes, 16 and 32 pixels. FastTransformation takes the nearest
// pixel, so each one becomes a plain 2 x 2 block with no mixed colours.
void addPicture(QIcon& icon, const QImage& image, QIcon::Mode mode) {
    icon.addPixmap(QPixmap::fromImage(image), mode);
    // A doubled copy keeps the pixels square on high-density screens instead of blurred.
    icon.addPixmap(
        QPixmap::fromImage(image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation)),
        mode);
}

// The program's icon on a 64-unit square: a landscape picture with a sheet of text sliding
// into it, plainly visible above the frame and only faintly inside it.
QPixmap programPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are in the 64-unit square: at size 16 a unit is a quarter of a pixel,
    // at 256 it is four pixels.
    p.scale(size / 64.0, size / 64.0);
    // Thin lines would fade out at the small sizes; keep them at least one pixel wide.
    const qreal pixel = 64.0 / size;

    const QRectF frame(4, 22, 56, 38);
    QPainterPath framePath;
    framePath.addRoundedRect(frame, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x6f, 0xb3));
    p.drawPath(framePath);

    // The hills reach into the square corners at (4, 60) and (60, 60); the clip cuts them to the
    // frame's rounded ones. The restore drops the clip again before the sheet.
    p.save();
    p.setClipPath(framePath);
    QPainterPath hills;
    hills.moveTo(4, 53);
    hills.lineTo(20, 40);
    hills.lineTo(32, 49);
    hills.lineTo(44, 42);
    hills.lineTo(60, 53);
    hills.lineTo(60, 60);
    hills.lineTo(4, 60);
    hills.closeSubpath();
    p.setBrush(QColor(0x3f, 0x9a, 0x4a));
    p.drawPath(hills);
    p.setBrush(QColor(0xf3, 0xd3, 0x4a));
    p.drawEllipse(QPointF(49, 31), 5, 5);
    p.restore();

    // The sheet runs from 3 to 41 down, so the frame's top at 22 halves it: 19 units stand above,
    // 19 inside.
    const QRectF sheet(14, 3, 24, 38);
    // Called once for each half with its own clip and opacity; the whole sheet is drawn both times
    // and the clip decides what shows. The pen is at least 1.5 units wide: at size 16 a pixel is 4
    // units, so it becomes 4; at 256 it stays 1.5, which is 6 pixels.
    const auto drawSheet = [&p, &sheet, pixel](qreal opacity) {
        p.setOpacity(opacity);
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), qMax(1.5, pixel)));
        p.setBrush(Qt::white);
        p.drawRect(sheet);
        for (int line = 0; line < 5; ++line) {
            const qreal y = sheet.top() + 6 + line * 6;
            const qreal end = sheet.right() - (line % 2 == 0 ? 4 : 8);
            p.drawLine(QPointF(sheet.left() + 4, y), QPointF(end, y));
        }
        p.setOpacity(1.0);
    };
    p.save();
    p.setClipRect(QRectF(0, 0, 64, frame.top()));
    drawSheet(1.0);
    p.restore();
    p.save();
    p.setClipPath(framePath);
    drawSheet(0.35);
    p.restore();

    // The outline comes last, so it lies over the hills and the sheet where they meet the frame.
    p.setPen(QPen(QColor(0x14, 0x36, 0x5a), qMax(2.0, pixel)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(framePath);
    return pixmap;
}

} // namespace

QIcon commandIcon(CommandIcon command) {
    const Grid* grid = gridOf(command);
    if (grid == nullptr) {
        return QIcon();
    }
    const QImage image = fromGrid(*grid);
    QIcon icon;
    addPicture(icon, image, QIcon::Normal);
    addPicture(icon, greyed(image), QIcon::Disabled);
    return icon;
}

QIcon programIcon() {
    QIcon icon;
    // Each size is painted anew instead of scaled, so the least pen width holds at every one.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(programPixmap(size));
    }
    return icon;
}
