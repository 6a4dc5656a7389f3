#include "dialogs/AboutWindow.h"

AboutWindow* aboutWindow = nullptr;

AboutWindow::AboutWindow(QWidget* parent) : FixedDialog(parent) {
    setupUi(this);
    SetUpForm();
    for (QLabel* l : {Label3, Label4, Label5, Label6, Label7, Label1, Label2, Label8, Label9})
        l->adjustSize();
    // "Ok" is the only control that takes the focus, so it has it from the start.
    BitBtn1->setFocus();

    connect(BitBtn1, &QPushButton::clicked, this, &AboutWindow::BitBtn1Click);
}

void AboutWindow::BitBtn1Click() {
    close();
}
