#pragma once

// The main window's four file dialogs. They ask nothing of their own (no overwrite question,
// no existence check: the commands do that), remember the name chosen last, and make the
// chosen file's folder the current directory.

#include "common/SeamGuard.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

class FileDialog {
public:
    enum Kind { OpenText, SaveText, OpenPicture, SavePicture };

    FileDialog(Kind kind, QWidget* parent);

    Kind kind() const { return kind_; }
    QString title() const;
    QStringList filters() const; // the captions shown: "Текстовые файлы (*.txt)", ...
    QString defaultSuffix() const;
    // `path` with the default extension added when no file of that name exists and the
    // name has no extension of its own.
    QString withDefaultSuffix(const QString& path) const;
    bool hasPreview() const { return kind_ == OpenPicture || kind_ == SavePicture; }

    QString fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }

    // Shows the dialog; true when a file was chosen (fileName() is then its full path).
    bool execute();

private:
    QStringList nameFilters() const;
    Kind kind_;
    QWidget* parent_;
    QString fileName_;
};

// Test seam: while on, Execute shows nothing and takes the next queued name (none queued, or an
// empty one, is a cancel). Each such use is recorded with the name the dialog held.
namespace FileDialogSeam {
struct Use {
    QString title;
    QString presetName;
};

void enable();
void queue(const QString& name); // turns the seam on
QList<Use> takeUses();
void clear();

struct Guard : SeamGuard<clear> {
    Guard() { enable(); }
};
} // namespace FileDialogSeam
