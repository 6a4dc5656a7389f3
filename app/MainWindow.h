#pragma once

// The main window: a plain-text editor with a menu bar and a toolbar, from which the text is
// hidden in a picture or read back from one. It makes and owns its dialogs.

#include "app/Document.h"
#include "app/FileDialogs.h"
#include "app/FlowHost.h"
#include "app/StartupClosing.h"
#include "app/StartupClosingHost.h"
#include "common/Secret.h"

#include <QMainWindow>
#include <optional>

class AboutWindow;
class EstimateWindow;
class ExtractPasswordDialog;
class FontDialog;
class HelpWindow;
class HidePasswordDialog;
class ProgressWindow;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class TextArea;
struct MeasuredDocument;

class MainWindow : public QMainWindow, public FlowHost, public StartupClosingHost {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The commands, each one action of the menu, which most share with a toolbar button.
    void newText();
    void openText();
    void saveText();
    void saveTextAs();
    void openPicture();   // "Открыть шифр": the text hidden in a picture read back
    void hideInPicture(); // "Шифровать": into the current picture, or as hideInPictureAs()
    void hideInPictureAs(); // "Шифровать как...": into a picture chosen, with a password
    void chooseFont();
    void showEstimate();
    void showManual();
    void showAbout();
    void quit();

    // A file given from outside the dialogs (the file argument of a start, a drop from a file
    // manager): a picture (GivenFile.h) is read as "Открыть шифр" reads the picture chosen in
    // its dialog, any other file is opened as "Открыть" opens the chosen text; both ask about a
    // changed text first.
    void openGivenFile(const QString& path);
    // True when the command that a given file goes to is not locked by a running hide or
    // extraction, and no modal window waits for an answer.
    bool takesGivenFile(const QString& path) const;

    // "Открыть шифр" from the moment its picture is chosen to its end.
    void extractFromPicture(const QString& picture);

    // True when the caller may replace or drop the text. Unlike a plain "ask and save", a
    // save that did not happen (Save As cancelled, overwrite declined) answers false, so the
    // text the user asked to keep is never dropped.
    bool confirmSaveChanges() override;

    // FlowHost
    void clearLines() override;
    void addLines(const QList<QByteArray>& lines) override;
    void resetModified() override;
    void centerProgress() override;
    void showProgress() override;
    void setProgress(int percent) override;
    void closeProgress() override;
    void lockForHiding(bool on) override;
    void lockForExtraction(bool on) override;
    void recordWritten() override;
    void pump() override;
    MsgResult message(Sound sound, MsgKind kind, MsgButtons buttons, const QString& text) override;
    void beep() override;

    // StartupClosingHost
    Document& document() override { return document_; }
    QRect bounds() const override;
    void setLeft(int left) override;
    void setTop(int top) override;
    void setWidth(int width) override;
    void setHeight(int height) override;
    TextFont textFont() const override;
    void setFontColor(int32_t colorNumber) override;
    void setFontName(const QString& name) override;
    void setFontSize(int points) override;
    void setFontStyle(bool bold, bool italic, bool underline, bool strikeOut) override;
    bool hideRunning() const override { return hide_ != HideState::Idle; }
    ExtractionStop& extractionStop() override { return extractionStop_; }

    // The outer size (frame included where the platform reports one).
    QSize outerSize() const;
    void setOuterSize(int width, int height);
    void centerOnScreen();

    // An action or a toolbar button by its object name; the locks name actions.
    QObject* control(const char* name) const;
    void setControlEnabled(const char* name, bool enabled);
    bool controlEnabled(const char* name) const;

    // The caption follows textFileName().
    void updateCaption();

    // The text file the text was opened from or last saved to; empty while it is untitled.
    const QString& textFileName() const { return textFileName_; }
    void setTextFileName(const QString& fileName);

    // The current picture, which "Шифровать" writes to without asking for a password, with the
    // key of the password it was last hidden or read with; empty when there is none.
    const QString& pictureFileName() const { return pictureFileName_; }
    QByteArrayView pictureKey() const { return pictureKey_.view(); }
    void setCurrentPicture(const QString& fileName, QByteArrayView key = {});
    // No current picture any more, and its key wiped.
    void dropPicture();

    StartupClosing& startupClosing() { return startupClosing_; }

    // True from the moment a hide begins to write until its record is written or given up.
    bool hideWriting() const { return hide_ == HideState::Writing; }

signals:
    // A hide has finished writing: its outcome is on the disk, before it is reported.
    void hideWritten();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class MainWindowParts; // what the tests reach (app/MainWindowParts.h)

    bool trySave();   // true when the text was written
    bool trySaveAs(); // true when the text was written
    void writeText(const QString& path);
    void loadText(const QString& path);
    // A drag of a file the window takes: accepted as a copy, so that the file manager keeps
    // the file. False for any other drag.
    bool takeFileDrag(QDropEvent* event);
    bool chosenFileExists(const QString& path);
    void connectCommands();
    void createMenu();
    void createToolBar();
    void createTextArea();
    void applyOuterSize();
    // The text measured for a hide, or nothing where it has nothing to hide (the user told).
    std::optional<MeasuredDocument> textToHide();
    void hideIntoCurrentPicture(const MeasuredDocument& text);
    // Into a new BMP of the current picture's pixels, under a name the user gives.
    void hideIntoCopy(const MeasuredDocument& text);

    // The menus and the commands' actions, in the menus' order.
    QMenu* fileMenu_;
    QAction* actionNew_;
    QAction* actionOpen_;
    QAction* actionSave_;
    QAction* actionSaveAs_;
    QAction* pictureSeparator_;
    QAction* actionOpenPicture_;
    QAction* actionHide_;
    QAction* actionHideAs_;
    QAction* quitSeparator_;
    QAction* actionQuit_;
    QMenu* toolsMenu_;
    QAction* actionFont_;
    QAction* estimateSeparator_;
    QAction* actionEstimate_;
    QMenu* helpMenu_;
    QAction* actionManual_;
    QAction* aboutSeparator_;
    QAction* actionAbout_;

    // The tool bar: a button for each of eight commands, driven by the command's action.
    QFrame* toolBar_;
    QToolButton* newButton_;
    QToolButton* openButton_;
    QToolButton* saveButton_;
    QToolButton* openPictureButton_;
    QToolButton* hideButton_;
    QToolButton* estimateButton_;
    QToolButton* fontButton_;
    QToolButton* quitButton_;
    QLabel* slogan_;
    TextArea* textArea_;

    // The dialogs, children of the window.
    FileDialog openTextDialog_;
    FileDialog saveTextDialog_;
    FileDialog openPictureDialog_;
    FileDialog savePictureDialog_;
    FontDialog* fontDialog_;
    HidePasswordDialog* hidePasswordDialog_;
    ExtractPasswordDialog* extractPasswordDialog_;
    ProgressWindow* progressWindow_;
    AboutWindow* aboutWindow_;
    EstimateWindow* estimateWindow_;
    HelpWindow* helpWindow_ = nullptr; // made at its first showing; it keeps its place after

    Document document_;
    QString textFileName_;
    QString pictureFileName_;
    SecretBytes pictureKey_;
    ExtractionStop extractionStop_;
    StartupClosing startupClosing_;
    QSize wantedOuter_;
    int32_t fontColor_;
    // The text came sealed, or the last hide dialog chose to seal it: "Шифровать" hides the
    // same way, and "Шифровать как..." opens with sealing on.
    bool sealing_ = false;
    bool shownOnce_ = false;
    // Under the hiding lock closing waits; while the hide writes, an ending signal waits too.
    enum class HideState { Idle, Writing, Reporting };
    HideState hide_ = HideState::Idle;
};

// The keys of the commands that have no standard one.
inline constexpr QKeyCombination kOpenPictureKeys{Qt::ControlModifier | Qt::ShiftModifier,
                                                  Qt::Key_O};
inline constexpr QKeyCombination kHideKeys{Qt::ControlModifier, Qt::Key_E};
inline constexpr QKeyCombination kHideAsKeys{Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_E};
inline constexpr QKeyCombination kEstimateKeys{Qt::ControlModifier, Qt::Key_M};
inline constexpr QKeyCombination kFontKeys{Qt::ControlModifier, Qt::Key_T};

// The commands (action names) of the two locks, in the order they are disabled and enabled
// again.
inline constexpr const char* kHidingLock[] = {"actionNew",         "actionOpen",  "actionSave",
                                              "actionOpenPicture", "actionHide",  "actionQuit",
                                              "actionSaveAs",      "actionHideAs"};
inline constexpr const char* kExtractionLock[] = {
    "actionOpen",     "actionSave",   "actionOpenPicture", "actionHide",
    "actionEstimate", "actionSaveAs", "actionHideAs"};

// The twelve lines of the welcome text.
QList<QByteArray> welcomeText();
