#pragma once

// The main window: a plain-text editor with a menu bar and a toolbar, from which the text is
// hidden in a picture or read back from one.

#include "common/Document.h"

#include <QMainWindow>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class TextArea;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createMenu();
    void createToolbar();
    void createTextArea();
    void applyOuterSize();

    Document lines_;
    QSize wantedOuter_;
    bool shownOnce_ = false;
};

extern TForm1* Form1;

// The twelve lines of the welcome text.
QList<QByteArray> WelcomeText();
