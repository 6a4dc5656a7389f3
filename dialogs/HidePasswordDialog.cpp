#include "dialogs/HidePasswordDialog.h"

#include "common/MessageBox.h"
#include "common/State.h"
#include "common/Text8.h"
#include "common/Texts.h"

HidePasswordDialog* hidePasswordDialog = nullptr;

HidePasswordDialog::HidePasswordDialog(QWidget* parent) : FixedDialog(parent) {
    setupUi(this);
    SetUpForm();
    for (QLabel* l : {Label1, Label2, Label4, Label3})
        l->adjustSize();
    for (QLineEdit* e : {MaskEdit1, MaskEdit2})
        e->setValidator(new Win1251Validator(e));
    OnKeyPress(MaskEdit1, [this](char& key) { MaskEdit1KeyPress(key); });
    OnKeyPress(MaskEdit2, [this](char& key) { MaskEdit2KeyPress(key); });
    connect(BitBtn1, &QPushButton::clicked, this, &HidePasswordDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &HidePasswordDialog::BitBtn2Click);
}

void HidePasswordDialog::FormShow() {
    MaskEdit1->clear();
    MaskEdit2->clear();
    MaskEdit1->setFocus();
    PasswordAccepted = false;
}

void HidePasswordDialog::MaskEdit1KeyPress(char& key) {
    if (key == 13) {
        MaskEdit2->setFocus();
        key = 0;
    }
}

void HidePasswordDialog::MaskEdit2KeyPress(char& key) {
    if (key == 13) {
        BitBtn2Click();
        key = 0;
    }
}

void HidePasswordDialog::BitBtn1Click() {
    close();
}

void HidePasswordDialog::BitBtn2Click() {
    // The validator lets in only Windows-1251 text, so the bytes are exactly what was typed;
    // should anything else get in, it is an input error, never a shorter password.
    qsizetype bad1 = -1;
    qsizetype bad2 = -1;
    const QByteArray first = ToWin1251(MaskEdit1->text(), &bad1);
    const QByteArray second = ToWin1251(MaskEdit2->text(), &bad2);
    if (bad1 >= 0 || bad2 >= 0 || first != second) {
        Message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, Texts::EntriesDiffer());
        MaskEdit1->clear();
        MaskEdit2->clear();
        MaskEdit1->setFocus();
        return;
    }
    PasswordAccepted = true;
    Password = first;
    close();
}
