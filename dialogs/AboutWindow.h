#pragma once

// The about window: what the program does and who made it.

#include "dialogs/FormKit.h"
#include "ui_AboutWindow.h"

// The controls are those of AboutWindow.ui: Label1 is the author line, Label2 the notice line,
// StaticText1 the contact line.
class AboutWindow : public FixedDialog, public Ui::AboutWindow {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    void BitBtn1Click();
};

extern AboutWindow* aboutWindow;
