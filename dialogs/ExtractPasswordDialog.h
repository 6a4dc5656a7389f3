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
    void FormShow() override;
    void MaskEdit1KeyPress(char& key);
    void BitBtn1Click();
    void BitBtn2Click();
};

extern ExtractPasswordDialog* extractPasswordDialog;
