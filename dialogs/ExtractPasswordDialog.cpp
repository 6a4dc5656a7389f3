#include "dialogs/ExtractPasswordDialog.h"

#include "common/MessageBox.h"
#include "common/State.h"
#include "common/Text8.h"
#include "common/Texts.h"

ExtractPasswordDialog* extractPasswordDialog = nullptr;

ExtractPasswordDialog::ExtractPasswordDialog(QWidget* parent) : FixedDialog(parent) {
    setupUi(this);
    SetUpForm();
    Label1->adjustSize();
    MaskEdit1->setValidator(new Win1251Validator(MaskEdit1));
    OnKeyPress(MaskEdit1, [this](char& key) { MaskEdit1KeyPress(key); });
    connect(BitBtn1, &QPushButton::clicked, this, &ExtractPasswordDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &ExtractPasswordDialog::BitBtn2Click);
}

void ExtractPasswordDialog::FormShow() {
    MaskEdit1->clear();
    MaskEdit1->setFocus();
    PasswordAccepted = false;
}

void ExtractPasswordDialog::MaskEdit1KeyPress(char& key) {
    if (key == 13) {
        BitBtn2Click();
        key = 0;
    }
}

void ExtractPasswordDialog::BitBtn1Click() {
    Message(Sound::Question, MsgKind::Information, MsgButtons::Ok,
            QStringLiteral("Забыли пароль?!\n\rНу тогда я Вам уже ни чем помочь не могу.\n\r"
                           "Надо было запоминать."));
    MaskEdit1->setFocus();
}

void ExtractPasswordDialog::BitBtn2Click() {
    qsizetype bad = -1;
    const QByteArray typed = ToWin1251(MaskEdit1->text(), &bad);
    if (bad >= 0) { // the validator keeps this out; never accept a shortened password
        Message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, Texts::EntriesDiffer());
        MaskEdit1->setFocus();
        return;
    }
    Password = typed;
    PasswordAccepted = true;
    close();
}
