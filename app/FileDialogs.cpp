#include "app/FileDialogs.h"

#include "common/FileName.h"
#include "common/MessageBox.h"
#include "dialogs/FormKit.h"
#include "dialogs/WindowTexts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <deque>
#include <dirent.h>
#include <optional>
#include <unistd.h>

namespace {

struct Seam {
    std::deque<QString> names;
    QList<FileDialogSeam::Use> uses;
    bool active = false;
};

Seam& seam() {
    static Seam s;
    return s;
}

// A picture preview beside the file list; very large pictures are shown scaled while read.
class PicturePreview : public QLabel {
public:
    explicit PicturePreview(QWidget* parent) : QLabel(parent) {
        setFixedSize(180, 180);
        setAlignment(Qt::AlignCenter);
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }
    void showFile(const QString& path) {
        clear();
        QImageReader reader(path);
        const QSize size = reader.size();
        if (!reader.canRead() || size.isEmpty())
            return;
        reader.setScaledSize(size.scaled(width() - 4, height() - 4, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (!image.isNull())
            setPixmap(QPixmap::fromImage(image));
    }
};

// The dialog's file model decodes names as the toolkit does, each byte that is not UTF-8 as
// U+FFFD, and lists no file whose name it cannot decode so, since it then finds nothing under
// the decoded name. What it gives back is therefore matched here, part by part, against the
// real names of each folder as the model would show them: a name that holds U+FFFD, typed or
// pasted by the user, reaches the one file that looks like it, or a new file of exactly the
// name typed when none does. Where several do, none of them is taken: their names are put in
// *lookAlikes.
std::optional<QString> realName(const QString& shown, QStringList* lookAlikes) {
    const QChar replacement(0xFFFD);
    if (!shown.contains(replacement))
        return shown;
    const QStringList parts = shown.split(QLatin1Char('/'));
    QByteArray real = fileNameBytes(parts.first());
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QList<QByteArray> matches;
        if (part.contains(replacement)) {
            if (DIR* dir = ::opendir(real.isEmpty() ? "/" : real.constData())) {
                while (const dirent* entry = ::readdir(dir)) {
                    const QByteArray name(entry->d_name);
                    if (name != "." && name != ".." && QFile::decodeName(name) == part)
                        matches << name;
                }
                ::closedir(dir);
            }
        }
        if (matches.size() > 1) {
            for (const QByteArray& m : matches)
                *lookAlikes << shownFileName(fileNameFromBytes(m));
            lookAlikes->sort();
            return std::nullopt;
        }
        real += '/' + (matches.isEmpty() ? fileNameBytes(part) : matches.first());
    }
    return fileNameFromBytes(real);
}

} // namespace

FileDialog::FileDialog(Kind kind, QWidget* parent) : kind_(kind), parent_(parent) {}

QString FileDialog::title() const {
    switch (kind_) {
    case OpenText:
        return WindowTexts::openTextTitle();
    case SaveText:
        return WindowTexts::saveTextTitle();
    case OpenPicture:
        return WindowTexts::openPictureTitle();
    case SavePicture:
        break;
    }
    return WindowTexts::savePictureTitle();
}

QStringList FileDialog::filters() const {
    if (!hasPreview())
        return WindowTexts::textFilters();
    const QStringList bmpAndAll = WindowTexts::pictureFilters();
    return {bmpAndAll[0], WindowTexts::pngPicturesFilter(), WindowTexts::everyPictureFilter(),
            bmpAndAll[1]};
}

namespace {
// Every kind the toolkit's image readers take here, as name patterns.
QString everyPicturePattern() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns.removeDuplicates();
    return patterns.join(QLatin1Char(' '));
}
} // namespace

QString FileDialog::defaultSuffix() const {
    return hasPreview() ? QStringLiteral("bmp") : QStringLiteral("txt");
}

QStringList FileDialog::nameFilters() const {
    // The dialog shows each caption as given and matches by the pattern in the last
    // parentheses, which it hides: "*.*" would miss every name without a dot here.
    const QStringList captions = filters();
    const QStringList patterns = hasPreview()
                                     ? QStringList{QStringLiteral("*.bmp"), QStringLiteral("*.png"),
                                                   everyPicturePattern(), QStringLiteral("*")}
                                     : QStringList{QStringLiteral("*.txt"), QStringLiteral("*")};
    QStringList filters;
    for (qsizetype i = 0; i < captions.size(); ++i)
        filters << captions[i] + QStringLiteral(" (") + patterns[i] + QLatin1Char(')');
    return filters;
}

QString FileDialog::withDefaultSuffix(const QString& path) const {
    if (fileExists(path) || QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + defaultSuffix();
}

bool FileDialog::execute() {
    QString chosen;
    Seam& s = seam();
    if (s.active) {
        s.uses.append(FileDialogSeam::Use{title(), fileName_});
        if (!s.names.empty()) {
            chosen = s.names.front();
            s.names.pop_front();
        }
        if (chosen.isEmpty())
            return false;
        chosen = QFileInfo(chosen).absoluteFilePath();
    } else {
        QFileDialog dialog(parent_, title());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setFileMode(QFileDialog::AnyFile);
        const bool saving = kind_ == SaveText || kind_ == SavePicture;
        dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setNameFilters(nameFilters());
        dialog.selectNameFilter(nameFilters().constFirst());
        // No default suffix in the dialog: it would add it to an existing "noext" too.
        dialog.setSizeGripEnabled(true);
        new FirstShowCentring(&dialog, FirstShowCentring::Parent);
        // The name held is shown as the model would show it, and given back as it is when the
        // user keeps it.
        const QString preset = fileName_.isEmpty()
                                   ? QString()
                                   : QFileInfo(lossyFileName(fileName_)).absoluteFilePath();
        if (!preset.isEmpty()) {
            const QFileInfo info(preset);
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        } else {
            dialog.setDirectory(QDir::currentPath());
        }
        if (hasPreview()) {
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
                auto* preview = new PicturePreview(&dialog);
                grid->addWidget(preview, 1, grid->columnCount(), grid->rowCount() - 1, 1);
                QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                                 [preview](const QString& path) { preview->showFile(path); });
            }
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QString shown = dialog.selectedFiles().constFirst();
        QStringList lookAlikes;
        const std::optional<QString> real = !preset.isEmpty() && shown == preset
                                                ? QFileInfo(fileName_).absoluteFilePath()
                                                : realName(shown, &lookAlikes);
        if (!real) {
            message(Sound::Warning, MsgKind::Error, MsgButtons::Ok,
                    WindowTexts::ambiguousFileName(shownFileName(shown),
                                                   lookAlikes.join(QStringLiteral(", "))));
            return false;
        }
        chosen = withDefaultSuffix(*real);
    }
    fileName_ = chosen;
    // The folder by its real name: QDir would take its lossy one.
    if (::chdir(fileNameBytes(QFileInfo(chosen).absolutePath()).constData()) != 0) {
        // the current folder stays: a later dialog opens where it did
    }
    return true;
}

namespace FileDialogSeam {

void enable() {
    seam() = Seam{};
    seam().active = true;
}

void queue(const QString& name) {
    seam().active = true;
    seam().names.push_back(name);
}

QList<Use> takeUses() {
    return std::exchange(seam().uses, {});
}

void clear() {
    seam() = Seam{};
}

} // namespace FileDialogSeam
