#pragma once

// The about window: what the program does and who made it.

#include "dialogs/FormKit.h"
#include "ui_Athor.h"

// The controls are those of Athor.ui: Label1 is the author line, Label2 the notice line,
// StaticText1 the contact line.
class TForm5 : public TFormBase, public Ui::TForm5 {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    void BitBtn1Click();
};

extern TForm5* Form5;
