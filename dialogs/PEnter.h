#pragma once

// Password entry before hiding: the password typed twice, accepted only when both agree.

#include "dialogs/FormKit.h"
#include "ui_PEnter.h"

// The controls are those of PEnter.ui.
class TForm2 : public TFormBase, public Ui::TForm2 {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Handlers; a key handler sets `key` to 0 to consume the key.
    void FormShow() override;
    void MaskEdit1KeyPress(char& key);
    void MaskEdit2KeyPress(char& key);
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TForm2* Form2;
