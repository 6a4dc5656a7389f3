#pragma once

// The main window: a plain-text editor with a menu bar and a toolbar, from which the text is
// hidden in a picture or read back from one.

#include "app/FileDialogs.h"
#include "codec/CodecHost.h"
#include "common/Document.h"
#include "settings/StartupHost.h"

#include <QMainWindow>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class TextArea;
class FontDialog;

class MainWindow : public QMainWindow, public CodecHost, public StartupHost {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The commands of the menu items and toolbar buttons.
    void N2Click();  // New
    void N3Click();  // Open
    void N4Click();  // Save
    void N5Click();  // Save As
    void N10Click(); // Open cipher
    void N11Click(); // Encrypt
    void N12Click(); // Encrypt As
    void N16Click(); // Font
    void N17Click(); // Estimate
    void N9Click();  // About
    void N7Click();  // Exit
    void SpeedButton1Click() { N2Click(); }
    void SpeedButton2Click() { N3Click(); }
    void SpeedButton3Click() { N4Click(); }
    void SpeedButton6Click() { N10Click(); }
    void SpeedButton7Click() { N11Click(); }
    void SpeedButton8Click() { N17Click(); }
    void SpeedButton5Click() { N16Click(); }
    void SpeedButton4Click() { close(); }

    // True when the caller may replace or drop the text. Unlike a plain "ask and save", a
    // save that did not happen (Save As cancelled, overwrite declined) answers false, so the
    // text the user asked to keep is never dropped.
    bool ConfirmSaveChanges() override;

    FileDialog OpenDialog;
    FileDialog SaveDialog;
    FileDialog OpenPictureDialog;
    FileDialog SavePictureDialog;
    FontDialog* FontDialog1;

    // CodecHost
    void ClearLines() override;
    void AddLines(const QList<QByteArray>& lines) override;
    void ResetModified() override;
    void CenterProgress() override;
    void ShowProgress() override;
    void SetProgress(int percent) override;
    void CloseProgress() override;
    void LockForHiding(bool on) override;
    void LockForExtraction(bool on) override;
    void Pump() override;
    MsgResult Message(Sound sound, MsgKind kind, MsgButtons buttons, const QString& text) override;
    void Beep() override;

    // StartupHost
    Document& Memo() override { return lines_; }
    QRect Bounds() const override;
    void SetLeft(int left) override;
    void SetTop(int top) override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    MemoFont Font() const override;
    void SetFontColor(int32_t colorNumber) override;
    void SetFontName(const QString& name) override;
    void SetFontSize(int points) override;
    void SetFontStyle(bool bold, bool italic, bool underline, bool strikeOut) override;
    bool ExitButtonEnabled() const override;
    void ShowProgressInFront() override;

    Document& Lines() { return lines_; }

    // The outer size (frame included where the platform reports one).
    QSize OuterSize() const;
    void SetOuterSize(int width, int height);
    void CenterOnScreen();

    // Controls, named as in the window's layout.
    QMenu* N1; // "Файл"
    QAction* N2;
    QAction* N3;
    QAction* N4;
    QAction* N5;
    QAction* N13; // separator
    QAction* N10;
    QAction* N11;
    QAction* N12;
    QAction* N6; // separator
    QAction* N7;
    QMenu* N15; // "Сервис"
    QAction* N16;
    QAction* N14; // separator
    QAction* N17;
    QMenu* N8; // "Справка"
    QAction* N9;

    QFrame* Panel1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton6;
    QToolButton* SpeedButton7;
    QToolButton* SpeedButton8;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton4;
    QLabel* Label1;
    TextArea* RichEdit;

    // A menu item or toolbar button by its name, for the command locks.
    QObject* Control(const char* name) const;
    void SetControlEnabled(const char* name, bool enabled);
    bool ControlEnabled(const char* name) const;

    // The caption follows TextFileName.
    void UpdateCaption();

    // True from the moment a hide begins to write until its record is written or given up.
    bool HideWriting() const { return hideWriting_; }

signals:
    // A hide has finished writing: its outcome is on the disk, before it is reported.
    void hideWritten();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool save();   // Save: true when the text was written
    bool saveAs(); // Save As: true when the text was written
    void writeText(const QString& path);
    bool chosenFileExists(const QString& path);
    void connectCommands();
    void createMenu();
    void createToolbar();
    void createTextArea();
    void applyOuterSize();
    void finishHideWriting();

    Document lines_;
    QSize wantedOuter_;
    int32_t fontColor_;
    bool shownOnce_ = false;
    bool hideWriting_ = false;
};

extern MainWindow* mainWindow;

// The controls of the two command locks, in the order they are disabled and enabled again.
extern const char* const kHidingLock[14];
extern const char* const kExtractionLock[12];

// Creates the program's six windows in their order, mainWindow first.
void CreateProgramWindows();

// The twelve lines of the welcome text.
QList<QByteArray> WelcomeText();
