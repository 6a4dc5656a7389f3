#pragma once

// The capacity estimate: the counts of the current text and, for each depth, the picture file
// size that takes it.

#include "common/Estimate.h"
#include "dialogs/FormKit.h"
#include "ui_Calc.h"

#include <cstdint>

// The numbers this window shows come from GroupDigits (common/Estimate.h) and the capacity
// rule (codec/Capacity.h), which the command line shows too.

// The controls are those of Calc.ui.
class TForm6 : public TFormBase, public Ui::TForm6 {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    // Handlers.
    void FormShow() override;
    void BitBtn1Click();
    void Label6Click();
    void StringGrid1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool label6Pressed_ = false;
};

extern TForm6* Form6;
