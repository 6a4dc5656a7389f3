#pragma once

// Password entry before extracting: typed once and taken as it is; the extraction finds out
// whether it is the right one.

#include "dialogs/FormKit.h"
#include "ui_Pass.h"

// The controls are those of Pass.ui.
class TForm3 : public TFormBase, public Ui::TForm3 {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    // Handlers; the key handler sets `key` to 0 to consume the key.
    void FormShow() override;
    void MaskEdit1KeyPress(char& key);
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TForm3* Form3;
