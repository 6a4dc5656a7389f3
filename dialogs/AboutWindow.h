#pragma once

// The about window: what the program does and who made it.

#include "dialogs/FormKit.h"
#include "ui_AboutWindow.h"

// The controls are those of AboutWindow.ui.
class AboutWindow : public FixedDialog, public Ui::AboutWindow {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
};

extern AboutWindow* aboutWindow;
