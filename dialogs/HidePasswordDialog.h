#pragma once

// Password entry before hiding: the password typed twice, accepted only when both agree.

#include "dialogs/FormKit.h"
#include "ui_HidePasswordDialog.h"

// The controls are those of HidePasswordDialog.ui.
class HidePasswordDialog : public FixedDialog, public Ui::HidePasswordDialog {
    Q_OBJECT
public:
    explicit HidePasswordDialog(QWidget* parent = nullptr);

    // Handlers; a key handler sets `key` to 0 to consume the key.
    void onShow() override;
    void passwordKeyPress(char& key);
    void confirmKeyPress(char& key);
    void cancel();
    void acceptPassword();
};

extern HidePasswordDialog* hidePasswordDialog;
