#include "dialogs/Athor.h"

#include "dialogs/FormKit.h"
#include "ui_Athor.h"

#include <QKeyEvent>

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    Ui::TForm5 ui;
    ui.setupUi(this);
    Panel1 = ui.Panel1;
    Label1 = ui.Label1;
    Label2 = ui.Label2;
    Label3 = ui.Label3;
    Label4 = ui.Label4;
    Label5 = ui.Label5;
    Label6 = ui.Label6;
    Label7 = ui.Label7;
    Label8 = ui.Label8;
    Label9 = ui.Label9;
    BitBtn1 = ui.BitBtn1;
    StaticText1 = ui.StaticText1;

    ApplyFormFont(this, true);
    SetFixedDialogFrame(this, 243, 197);
    new FirstShowCentring(this);
    for (QLabel* l : {Label3, Label4, Label5, Label6, Label7, Label1, Label2, Label8, Label9})
        l->adjustSize();
    // "Ok" is the only control that takes the focus, so it has it from the start.
    BitBtn1->setFocus();

    MakeEnterPressButtons(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm5::BitBtn1Click);
}

void TForm5::BitBtn1Click() {
    close();
}

void TForm5::keyPressEvent(QKeyEvent* event) {
    // Esc closes nothing here; the window ends through "Ok" or its close button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
