#pragma once

// The program's windows as a test fixture: made in a temporary start-up folder of their own,
// with every seam they meet on; destroyed at the end, with the seams cleared and the former
// current folder current again.

#include "app/FileDialogs.h"
#include "app/FontDialog.h"
#include "codec/PictureFile.h"
#include "common/MessageBox.h"
#include "common/Pump.h"
#include "common/Sound.h"
#include "tests/support/TempCwd.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class MainWindow;
class MainWindowParts;
class QObject;

struct ProgramOptions {
    bool dialogSeams = true; // the file and font dialogs answered by their seams, else real
    bool started = true;     // the windows made at once, else by start()
};

class ProgramWindows {
public:
    explicit ProgramWindows(ProgramOptions options = {});
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // The start-up folder, or a name in it.
    QString path(const QString& name = QString()) const;

    // The main window, which owns the others; none between destroy() and start().
    MainWindow* window() const { return window_.get(); }
    MainWindowParts parts() const; // the window's parts (app/MainWindowParts.h)

    // Makes and shows the windows with `folder` (the start-up folder when empty) current, as
    // the program starting there does.
    void start(const QString& folder = QString());
    // Deletes the windows, without their closing handler.
    void destroy();
    void restart(const QString& folder = QString()) {
        destroy();
        start(folder);
    }

    // Between tests: the start-up folder current again, the seams emptied, the text area empty
    // and untitled with no current picture, and no name kept by its dialogs.
    void reset();

private:
    // A hide's wait for the disk handles the events exactly once, however fast or slow the
    // disk is, so that what a test counts of the pumps is the same on every run and a command
    // can be given during that wait.
    static void waitForTheDiskOnce();

    ProgramOptions options_;
    TempCwd folder_;
    std::unique_ptr<MainWindow> window_;
    SoundSeam::Guard sound_;
    MessageSeam::Guard messages_;
    std::optional<FileDialogSeam::Guard> files_;
    std::optional<FontDialogSeam::Guard> fonts_;
    PumpSeam::Guard pump_;
    PictureFileSeam::Guard picture_;
};

// Every menu item and toolbar button of the main window.
inline const char* const kAllControls[] = {
    "newButton",      "openButton",   "saveButton",        "openPictureButton", "hideButton",
    "estimateButton", "fontButton",   "quitButton",        "actionNew",         "actionOpen",
    "actionSave",     "actionSaveAs", "actionOpenPicture", "actionHide",        "actionHideAs",
    "actionQuit",     "actionFont",   "actionEstimate",    "actionAbout"};

// The program at rest: no extraction running, the progress window hidden, every command
// enabled.
void checkIdle(MainWindow& window);

// Answers the next modal window as soon as it comes up: a password dialog gets `password`
// typed (twice in the hiding dialog) and Enter; with accept false, or for any other modal
// window, the window is closed (Enter for the about and estimate windows). `seen` collects
// the class names of the windows answered. With `seal`, the hiding dialog's sealing box is
// clicked first.
void answerNextModal(QObject* owner, QStringList* seen, const QString& password = {},
                     bool accept = true, bool seal = false);
