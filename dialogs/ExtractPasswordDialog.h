#pragma once

// Password entry before extracting: typed once and taken as it is; the extraction finds out
// whether it is the right one.

#include "dialogs/FormKit.h"
#include "ui_ExtractPasswordDialog.h"

// The controls are those of ExtractPasswordDialog.ui.
class ExtractPasswordDialog : public FixedDialog, public Ui::ExtractPasswordDialog {
    Q_OBJECT
public:
    explicit ExtractPasswordDialog(QWidget* parent = nullptr);

    // Handlers; the key handler sets `key` to 0 to consume the key.
    void onShow() override;
    void passwordKeyPress(char& key);
    void showForgotten();
    void acceptPassword();
};

extern ExtractPasswordDialog* extractPasswordDialog;
