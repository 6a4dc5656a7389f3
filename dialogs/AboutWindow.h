#pragma once

// The about window: what the program does and who made it.

#include "dialogs/FormKit.h"
#include <memory>

namespace Ui {
class AboutWindow;
}

class AboutWindow : public FixedDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

private:
    std::unique_ptr<Ui::AboutWindow> ui_; // the form of AboutWindow.ui
    friend struct FormParts;
};
