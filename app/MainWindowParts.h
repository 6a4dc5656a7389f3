#pragma once

// For tests only: the main window's parts, which it keeps to itself, by what they are. The
// program never includes this.

#include "app/FileDialogs.h"
#include "app/FontDialog.h"
#include "app/MainWindow.h"
#include "app/TextArea.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/EstimateWindow.h"
#include "dialogs/ExtractPasswordDialog.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/HidePasswordDialog.h"
#include "dialogs/ProgressWindow.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

class MainWindowParts {
public:
    explicit MainWindowParts(MainWindow& window) : w_(window) {}

    TextArea* textArea() const { return w_.textArea_; }
    QFrame* toolBar() const { return w_.toolBar_; }
    QLabel* slogan() const { return w_.slogan_; }
    // By object name, as the locks name them: "actionNew", "saveButton".
    QAction* action(const char* name) const { return qobject_cast<QAction*>(w_.control(name)); }
    QToolButton* button(const char* name) const {
        return qobject_cast<QToolButton*>(w_.control(name));
    }

    FileDialog& fileDialog(FileDialog::Kind kind) const {
        switch (kind) {
        case FileDialog::OpenText:
            return w_.openTextDialog_;
        case FileDialog::SaveText:
            return w_.saveTextDialog_;
        case FileDialog::OpenPicture:
            return w_.openPictureDialog_;
        case FileDialog::SavePicture:
            break;
        }
        return w_.savePictureDialog_;
    }
    FontDialog& fontDialog() const { return *w_.fontDialog_; }
    HidePasswordDialog& hidePasswordDialog() const { return *w_.hidePasswordDialog_; }
    ExtractPasswordDialog& extractPasswordDialog() const { return *w_.extractPasswordDialog_; }
    ProgressWindow& progressWindow() const { return *w_.progressWindow_; }
    AboutWindow& aboutWindow() const { return *w_.aboutWindow_; }
    EstimateWindow& estimateWindow() const { return *w_.estimateWindow_; }
    HelpWindow* helpWindow() const { return w_.helpWindow_; } // none before its first showing

private:
    MainWindow& w_;
};
