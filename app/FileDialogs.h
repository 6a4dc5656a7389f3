#pragma once

// The main window's four file dialogs. They ask nothing of their own (no overwrite question,
// no existence check: the commands do that), remember the name chosen last, and make the
// chosen file's folder the current directory.

#include <QString>
#include <QStringList>

class QWidget;

class FileDialog {
public:
    enum Kind { OpenText, SaveText, OpenPicture, SavePicture };

    FileDialog(Kind kind, QWidget* parent);

    Kind kind() const { return kind_; }
    QString Title() const;
    QStringList Filters() const; // the captions shown: "Текстовые файлы (*.txt)", ...
    QString DefaultSuffix() const;
    // `path` with the default extension added when no file of that name exists and the
    // name has no extension of its own.
    QString WithDefaultSuffix(const QString& path) const;
    bool HasPreview() const { return kind_ == OpenPicture || kind_ == SavePicture; }

    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }

    // Shows the dialog; true when a file was chosen (FileName() is then its full path).
    bool Execute();

    // Test seam: while names are queued, Execute shows nothing and takes the next one
    // (an empty name is a cancel). Each such use is recorded with the name the dialog held.
    struct Use {
        QString title;
        QString presetName;
    };
    static void setNextFileName(const QString& name);
    static void enableSeam(); // with nothing queued: every dialog is cancelled
    static void clearSeam();
    static QList<Use> takeUses();

private:
    QStringList nameFilters() const;
    Kind kind_;
    QWidget* parent_;
    QString fileName_;
};
