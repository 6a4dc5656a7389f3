#include "app/FileDialogs.h"

#include "dialogs/FormKit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <deque>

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

} // namespace

FileDialog::FileDialog(Kind kind, QWidget* parent) : kind_(kind), parent_(parent) {}

QString FileDialog::Title() const {
    switch (kind_) {
    case OpenText:
        return QStringLiteral("Открытие текста");
    case SaveText:
        return QStringLiteral("Сохранение текста");
    case OpenPicture:
        return QStringLiteral("Открытие шифра из файла рисунка");
    case SavePicture:
        break;
    }
    return QStringLiteral("Шифрование в файл рисунка");
}

QStringList FileDialog::Filters() const {
    if (HasPreview())
        return {QStringLiteral("Файлы точечных рисунков (*.bmp)"),
                QStringLiteral("Все файлы (*.*)")};
    return {QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*.*)")};
}

QString FileDialog::DefaultSuffix() const {
    return HasPreview() ? QStringLiteral("bmp") : QStringLiteral("txt");
}

QStringList FileDialog::nameFilters() const {
    // The dialog shows each caption as given and matches by the pattern in the last
    // parentheses, which it hides: "*.*" would miss every name without a dot here.
    const QString first = HasPreview() ? QStringLiteral("*.bmp") : QStringLiteral("*.txt");
    const QStringList captions = Filters();
    return {captions[0] + QStringLiteral(" (") + first + QLatin1Char(')'),
            captions[1] + QStringLiteral(" (*)")};
}

QString FileDialog::WithDefaultSuffix(const QString& path) const {
    const QFileInfo info(path);
    if (info.exists() || info.fileName().contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + DefaultSuffix();
}

bool FileDialog::Execute() {
    QString chosen;
    Seam& s = seam();
    if (s.active) {
        s.uses.append(FileDialogSeam::Use{Title(), fileName_});
        if (!s.names.empty()) {
            chosen = s.names.front();
            s.names.pop_front();
        }
        if (chosen.isEmpty())
            return false;
        chosen = QFileInfo(chosen).absoluteFilePath();
    } else {
        QFileDialog dialog(parent_, Title());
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
        if (!fileName_.isEmpty()) {
            const QFileInfo info(fileName_);
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        } else {
            dialog.setDirectory(QDir::currentPath());
        }
        if (HasPreview()) {
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
                auto* preview = new PicturePreview(&dialog);
                grid->addWidget(preview, 1, grid->columnCount(), grid->rowCount() - 1, 1);
                QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                                 [preview](const QString& path) { preview->showFile(path); });
            }
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        chosen = WithDefaultSuffix(dialog.selectedFiles().constFirst());
    }
    fileName_ = chosen;
    QDir::setCurrent(QFileInfo(chosen).absolutePath());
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
