// Covers of every kind through the real command line: a PNG takes the record in its pixels and
// stays a PNG, in place or into a new PNG; every other picture gives a new classic BMP with
// --to. What comes out is read back by the program, and by ImageMagick and the toolkit, whose
// pixels must be the cover's but for the lowest bits. The record outlives what keeps pixels
// (convert, optipng); a kill leaves the old PNG or the new one, whole.

#include "tests/support/Files.h"
#include "tests/support/FolderWatch.h"
#include "tests/support/ImageMagick.h"
#include "tests/support/PicturePixels.h"
#include "tests/support/Process.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Result = ProgramResult;

Result cli(const QStringList& args) {
    return runProgram(ZORVEL_CLI, utf8Arguments(args));
}

// How many channels changed, where each changed by its lowest bit only; -1 where the sizes
// differ or some channel changed by more. `colours`: alpha is not compared (a reader that
// takes the fourth byte of a 40-byte BMP for padding shows it opaque).
int lowBitChanges(const Pixels& cover, const Pixels& out, bool colours = false) {
    if (cover.width != out.width || cover.height != out.height || cover.rgba.isEmpty() ||
        cover.rgba.size() != out.rgba.size())
        return -1;
    int changed = 0;
    for (qsizetype i = 0; i < cover.rgba.size(); ++i) {
        if (colours && i % 4 == 3)
            continue;
        const int x = uint8_t(cover.rgba[i]) ^ uint8_t(out.rgba[i]);
        if (x > 1)
            return -1;
        changed += x;
    }
    return changed;
}

enum class Way { InPlace, ToBmp, ToPng };

} // namespace

Q_DECLARE_METATYPE(Way)

class TestCliPictures : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QByteArray text_;

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString source(bool alpha) const { return path(alpha ? "source-alpha.png" : "source.png"); }

    // A cover of `kind` at `to`, made by ImageMagick from the sources.
    bool make(const QString& kind, const QString& to, QString* error) const {
        const QString src = source(kind.contains(QLatin1String("alpha")));
        if (kind == QLatin1String("JPEG turned by EXIF")) {
            const QString plain = path("plain.jpg");
            if (!convert({source(false), "-quality", "90", "JPEG:" + plain}, error))
                return false;
            // 6: the picture is to be turned a quarter clockwise to be seen.
            return writeWhole(to, withOrientation(readWhole(plain), 6));
        }
        static const QList<std::pair<QString, QStringList>> kRecipes = {
            {"PNG", {"PNG24:"}},
            {"PNG with alpha", {"PNG32:"}},
            {"palette PNG", {"-colors", "40", "PNG8:"}},
            {"16-bit PNG", {"-depth", "16", "PNG48:"}},
            {"interlaced grey PNG", {"-colorspace", "Gray", "-interlace", "PNG", "PNG:"}},
            {"WebP", {"-quality", "80", "WEBP:"}},
            {"GIF", {"GIF:"}},
            {"TIFF", {"TIFF:"}},
            {"RLE BMP", {"-colors", "200", "-compress", "RLE", "BMP3:"}},
            {"alpha BMP", {"BMP:"}},
        };
        for (const auto& [name, args] : kRecipes)
            if (name == kind) {
                QStringList all = {src};
                all += args.mid(0, args.size() - 1);
                all += args.last() + to;
                return convert(all, error);
            }
        *error = QStringLiteral("no such kind: ") + kind;
        return false;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed (packaging/debian-packages.txt)");
        // Odd sizes, so that the BMP's rows are padded; noise, so that no two pixels agree.
        QString error;
        QVERIFY2(makeOddSources(dir_.path(), &error, 121, 87, 3), qPrintable(error));
        for (int i = 0; i < 40; ++i)
            text_ += "line " + QByteArray::number(i) + " of the hidden text, long enough\r\n";
        QVERIFY(writeWhole(path("text.txt"), text_));
        QVERIFY(writeWhole(path("password"), "correct horse\n"));
    }

    // Each kind hidden into and read back, an ordinary text and a sealed one; the new
    // picture's pixels are the cover's, as both decoders see them, but for the lowest bits.
    void roundTrip_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Way>("way");
        const QList<std::pair<const char*, Way>> kinds = {
            {"PNG", Way::InPlace},
            {"PNG", Way::ToPng},
            {"PNG", Way::ToBmp},
            {"PNG with alpha", Way::InPlace},
            {"palette PNG", Way::InPlace},
            {"16-bit PNG", Way::InPlace},
            {"interlaced grey PNG", Way::InPlace},
            {"JPEG turned by EXIF", Way::ToBmp},
            {"WebP", Way::ToBmp},
            {"GIF", Way::ToBmp},
            {"TIFF", Way::ToBmp},
            {"RLE BMP", Way::ToBmp},
            {"alpha BMP", Way::ToBmp},
        };
        const char* ways[] = {"in place", "--to .bmp", "--to .png"};
        for (const bool sealed : {false, true})
            for (const auto& [kind, way] : kinds)
                QTest::addRow("%s, %s, %s", kind, ways[int(way)], sealed ? "sealed" : "ordinary")
                    << QString::fromLatin1(kind) << way;
    }
    void roundTrip() {
        QFETCH(QString, kind);
        QFETCH(Way, way);
        const bool sealed = QByteArray(QTest::currentDataTag()).endsWith("sealed");
        const QString cover = path("cover");
        QString error;
        QVERIFY2(make(kind, cover, &error), qPrintable(error));
        const QByteArray coverBytes = readWhole(cover);
        const Pixels shown = toolkitPixels(cover);
        QVERIFY(!shown.rgba.isEmpty());
        if (kind.startsWith(QLatin1String("JPEG")))
            QCOMPARE(shown.width, 87); // turned as the orientation says
        const QString out =
            way == Way::InPlace ? cover : path(way == Way::ToPng ? "new.png" : "new.bmp");
        if (out != cover)
            QFile::remove(out);
        // ImageMagick's reading of the cover is the reference where the cover is lossless;
        // a lossy one decodes a little differently elsewhere, and the BMP holds the toolkit's.
        const bool lossy = kind.startsWith(QLatin1String("JPEG")) || kind == QLatin1String("WebP");
        const Pixels magickShown = lossy ? shown : magickPixels(cover);

        QStringList hide = {"hide", cover, path("text.txt"), "--password-file", path("password")};
        if (sealed)
            hide << "--seal";
        if (way != Way::InPlace)
            hide << "--to" << out;
        const Result hidden = cli(hide);
        QVERIFY2(hidden.code == 0, qPrintable(hidden.err));
        if (way != Way::InPlace)
            QVERIFY(readWhole(cover) == coverBytes);
        const QByteArray written = readWhole(out);
        if (way == Way::ToBmp) {
            // A classic BMP: a 40-byte header, no compression, the pixels from 54.
            QVERIFY(written.startsWith("BM"));
            QCOMPARE(uint8_t(written[14]), uint8_t(40));
            QCOMPARE(uint8_t(written[30]), uint8_t(0));
            QCOMPARE(uint8_t(written[10]), uint8_t(54));
        } else {
            QVERIFY(written.startsWith("\x89PNG"));
        }

        const Result back = cli({"extract", out, "--password-file", path("password")});
        QVERIFY2(back.code == 0, qPrintable(back.err));
        QCOMPARE(back.out, text_);

        const bool bmp32 = way == Way::ToBmp && uint8_t(written[28]) == 32;
        const int byToolkit = lowBitChanges(shown, toolkitPixels(out), bmp32);
        QVERIFY2(byToolkit > 100, qPrintable(QString::number(byToolkit)));
        const int byMagick = lowBitChanges(magickShown, magickPixels(out));
        QVERIFY2(byMagick > 100, qPrintable(QString::number(byMagick)));
    }

    // What cannot carry the record is refused with the way that can, and nothing is written.
    void refusals_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("to"); // empty: in place
        QTest::addColumn<QString>("says");
        QTest::newRow("JPEG in place") << "JPEG turned by EXIF"
                                       << ""
                                       << "--to НОВАЯ.bmp";
        QTest::newRow("WebP in place") << "WebP"
                                       << ""
                                       << "--to НОВАЯ.bmp";
        QTest::newRow("GIF in place") << "GIF"
                                      << ""
                                      << "--to НОВАЯ.bmp";
        QTest::newRow("TIFF in place") << "TIFF"
                                       << ""
                                       << "--to НОВАЯ.bmp";
        QTest::newRow("PNG into a JPEG") << "PNG"
                                         << "out.jpg"
                                         << "сжимает с потерями";
        QTest::newRow("PNG into a WebP") << "PNG"
                                         << "out.WEBP"
                                         << "сжимает с потерями";
        QTest::newRow("PNG into a GIF") << "PNG"
                                        << "out.gif"
                                        << "программа не пишет";
        QTest::newRow("JPEG into a PNG") << "JPEG turned by EXIF"
                                         << "out.png"
                                         << "PNG делается только из PNG";
        QTest::newRow("RLE BMP into a PNG") << "RLE BMP"
                                            << "out.png"
                                            << "PNG делается только из PNG";
    }
    void refusals() {
        QFETCH(QString, kind);
        QFETCH(QString, to);
        QFETCH(QString, says);
        const QString folder = path("refused");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkdir(folder));
        const QString cover = folder + "/cover";
        QString error;
        QVERIFY2(make(kind, cover, &error), qPrintable(error));
        const QByteArray before = readWhole(cover);
        QStringList args = {"hide", cover, path("text.txt"), "--no-password", "--yes"};
        if (!to.isEmpty())
            args << "--to" << folder + "/" + to;
        const Result r = cli(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
        QVERIFY(readWhole(cover) == before);
        QCOMPARE(entriesOf(folder), QStringList{"cover"});
    }

    // A file that begins as a PNG but is none is refused, with libpng's or the scan's words,
    // and left as it was; it is never hidden into as bytes.
    void damagedPng() {
        QString error;
        const QString png = path("damaged.png");
        QVERIFY2(make("PNG", png, &error), qPrintable(error));
        QByteArray bytes = readWhole(png);
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10); // inside the image data
        QVERIFY(writeWhole(png, bytes));
        const Result r = cli({"hide", png, path("text.txt"), "--no-password", "--yes"});
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains("damaged.png"), qPrintable(r.err));
        QVERIFY(readWhole(png) == bytes);
        QCOMPARE(cli({"extract", png, "--no-password"}).code, 3);
    }

    // A PNG is written again as a new file in its place: the mode stays, a link stays a link
    // and its target gets the new picture, and the folder holds nothing else afterwards.
    void pngReplacedKeepingModeAndLink() {
        const QString folder = path("kept");
        QVERIFY(QDir().mkdir(folder));
        const QString png = folder + "/p.png";
        QString error;
        QVERIFY2(make("PNG", png, &error), qPrintable(error));
        QVERIFY(::chmod(QFile::encodeName(png).constData(), 0604) == 0);
        QVERIFY(QFile::link(png, folder + "/link.png"));
        const Result r = cli({"hide", folder + "/link.png", path("text.txt"), "--no-password"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(nodeKind(folder + "/link.png"), QStringLiteral("link to p.png"));
        QCOMPARE(modeOf(png), 0604u);
        QCOMPARE(entriesOf(folder), (QStringList{"link.png", "p.png"}));
        const Result back = cli({"extract", png, "--no-password"});
        QCOMPARE(back.code, 0);
        QCOMPARE(back.out, text_);
    }

    // No room on the disk for the new PNG: the old one stays, and the message says so rather
    // than that the record is lost, as it would be for a BMP cut short.
    void fullDiskKeepsTheOldPng() {
        SmallDisk disk("160k");
        if (!disk.mounted())
            QSKIP("no small disk can be mounted here");
        const QString png = disk.path("full.png");
        QString error;
        // Noise hardly compresses: about 120 KB, and the new PNG does not fit beside it.
        QVERIFY2(convert({"-size", "200x200", "xc:gray", "-seed", "7", "+noise", "Random",
                          "PNG24:" + png},
                         &error),
                 qPrintable(error));
        const QByteArray before = readWhole(png);
        QVERIFY(before.size() > 100000);
        const Result r = cli({"hide", png, path("text.txt"), "--no-password"});
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains("Картинка не изменена.") && !r.err.contains("потерян"),
                 qPrintable(r.err));
        QVERIFY(readWhole(png) == before);
        QCOMPARE(entriesOf(disk.path()), QStringList{"full.png"});
    }

    // The record lives in the pixels, so tools that keep them keep it.
    void pngRecordSurvivesTools_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("tool"); // %1 the hidden PNG, %2 the one it writes
        for (const char* kind : {"PNG", "palette PNG", "PNG with alpha"}) {
            QTest::addRow("%s, convert", kind) << kind << QStringList{"convert", "%1", "%2"};
            QTest::addRow("%s, optipng -o2", kind)
                << kind << QStringList{"optipng", "-quiet", "-o2", "-out", "%2", "%1"};
        }
    }
    void pngRecordSurvivesTools() {
        QFETCH(QString, kind);
        QFETCH(QStringList, tool);
        if (toolPath(tool[0]).isEmpty())
            QSKIP("the tool is not installed (packaging/debian-packages.txt)");
        const QString png = path("tool-in.png");
        const QString again = path("tool-out.png");
        QFile::remove(again);
        QString error;
        QVERIFY2(make(kind, png, &error), qPrintable(error));
        QCOMPARE(cli({"hide", png, path("text.txt"), "--no-password"}).code, 0);
        QStringList args = tool.mid(1);
        args.replaceInStrings("%1", png);
        args.replaceInStrings("%2", again);
        const Result ran = runProgram(toolPath(tool[0]), utf8Arguments(args));
        QVERIFY2(ran.code == 0, qPrintable(ran.err));
        QVERIFY(readWhole(again) != readWhole(png));
        const Result back = cli({"extract", again, "--no-password"});
        QVERIFY2(back.code == 0, qPrintable(back.err));
        QCOMPARE(back.out, text_);
    }

    // info counts a PNG by its stream and a JPEG by the BMP that --to would write.
    void infoCountsWhatIsWritten() {
        QString error;
        const QString png = path("info.png");
        const QString jpeg = path("info.jpg");
        QVERIFY2(make("PNG", png, &error), qPrintable(error));
        QVERIFY2(make("JPEG turned by EXIF", jpeg, &error), qPrintable(error));
        for (const auto& [file, recordSize, copy] :
             {std::tuple{png, 54 + 3 * 121 * 87, 0},
              std::tuple{jpeg, 54 + 264 * 121, 54 + 264 * 121}}) {
            const Result r = cli({"info", file, "--json"});
            QCOMPARE(r.code, 0);
            const QJsonObject o = QJsonDocument::fromJson(r.out).object();
            QCOMPARE(o.value("hide_asks_first").toBool(true), false);
            // At one bit a byte the record's 94 bytes and the text's 8 a character.
            const qint64 chars = o.value("capacity")[0]["chars"].toInteger();
            QVERIFY2(chars <= (recordSize - 94) / 8 && chars > (recordSize - 94) / 8 - 90,
                     qPrintable(QString::number(chars)));
            QCOMPARE(o.value("bmp_copy_size").toInteger(0), qint64(copy));
        }
        // At the capacity's edge with the longest password it allows for, the PNG takes what
        // info said at one bit a byte, and one character more at two.
        const Result r = cli({"info", png, "--json"});
        const qint64 most =
            QJsonDocument::fromJson(r.out).object().value("capacity")[0]["chars"].toInteger();
        QVERIFY(writeWhole(path("long-password"), QByteArray(74, 'p') + "\n"));
        for (const qint64 chars : {most, most + 1}) {
            // The count takes the line end and the terminator.
            QVERIFY(writeWhole(path("edge.txt"), QByteArray(chars - 2, 'f') + "\r\n"));
            const Result hidden =
                cli({"hide", png, path("edge.txt"), "--password-file", path("long-password")});
            QCOMPARE(hidden.code, 0);
            QVERIFY2(hidden.err.contains(chars == most ? "Замещение бит: 1" : "Замещение бит: 2"),
                     qPrintable(hidden.err));
        }
    }

    // SIGKILL at each step of writing the new PNG: the old one whole or the new one whole,
    // and no file left behind but in the one moment a rename needs a name.
    void killWhileThePngIsWritten_data() {
        QTest::addColumn<uint32_t>("moment");
        QTest::newRow("the new file opened") << uint32_t(IN_OPEN);
        QTest::newRow("its first block written") << uint32_t(IN_MODIFY);
        QTest::newRow("it is closed, not yet renamed") << uint32_t(IN_CLOSE_WRITE);
    }
    void killWhileThePngIsWritten() {
        QFETCH(uint32_t, moment);
        const QString folder = path("killed");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkdir(folder));
        const QString png = folder + "/big.png";
        QString error;
        // Large enough that its encoding takes a while, and noise, so that it compresses badly.
        QVERIFY2(convert({"-size", "1200x900", "xc:gray", "-seed", "5", "+noise", "Random",
                          "PNG24:" + png},
                         &error),
                 qPrintable(error));
        const QByteArray before = readWhole(png);
        FolderWatch watch(folder, moment);
        QVERIFY(watch.watching());
        ProgramRun run(QStringLiteral(ZORVEL_CLI),
                       {"hide", png, path("text.txt"), "--no-password"});
        QVERIFY(run.started());
        QVERIFY(watch.waitFor(
            moment, [](const QByteArray& name) { return isBeingWritten(name, "big.png"); },
            [&] { return run.ended(); }));
        const bool landed = run.signalWhereItIs(SIGKILL);
        const int status = run.wait();
        if (landed) {
            QVERIFY(WIFSIGNALED(status));
            QCOMPARE(WTERMSIG(status), SIGKILL);
        }
        // An unnamed file cannot be renamed over another: it is linked under a temporary
        // name first, and a kill between that link and the rename leaves that name behind,
        // holding the whole new picture, beside the old one whole.
        QStringList left = entriesOf(folder);
        left.removeAll(QStringLiteral("big.png"));
        QVERIFY2(left.size() <= 1, qPrintable(left.join(' ')));
        if (!left.isEmpty()) {
            QCOMPARE(moment, uint32_t(IN_CLOSE_WRITE));
            QVERIFY(isTemporaryOf(left[0].toUtf8(), "big.png"));
            const Result inLeftOver = cli({"extract", folder + "/" + left[0], "--no-password"});
            QCOMPARE(inLeftOver.out, text_);
        }
        const QByteArray after = readWhole(png);
        if (after == before) {
            QCOMPARE(cli({"extract", png, "--no-password"}).code, 5);
            return;
        }
        // The rename came first: the new picture is whole.
        const Result back = cli({"extract", png, "--no-password"});
        QCOMPARE(back.code, 0);
        QCOMPARE(back.out, text_);
    }
};

QTEST_GUILESS_MAIN(TestCliPictures)
#include "test_cli_pictures.moc"
