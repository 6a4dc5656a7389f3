/*
 * Takes one password from the user and leaves it in Password as Windows-1251 bytes, with
 * PasswordAccepted telling whether an entry was taken. FormShow() lowers that flag;
 * BitBtn2Click(), reached by its button or by Enter, raises it.
 */
#include "dialogs/Pass.h"

#include "common/MessageBox.h"
#include "common/State.h"
#include "common/Text8.h"
#include "common/Texts.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent) : TFormBase(parent) {
    setupUi(this);
    SetUpForm();
    Label1->adjustSize();
    MaskEdit1->setValidator(new Win1251Validator(MaskEdit1));
    OnKeyPress(MaskEdit1, [this](char& key) { MaskEdit1KeyPress(key); });
    connect(BitBtn1, &QPushButton::clicked, this, &TForm3::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm3::BitBtn2Click);
}

void TForm3::FormShow() {
    MaskEdit1->clear();
    MaskEdit1->setFocus();
    // The flag alone is reset: Password keeps its earlier bytes here, so test the flag before
    // using them.
    PasswordAccepted = false;
}

void TForm3::MaskEdit1KeyPress(char& key) {
    if (key == 13) {
        BitBtn2Click();
        key = 0;
    }
}

void TForm3::BitBtn1Click() {
    Message(Sound::Question, MsgKind::Information, MsgButtons::Ok,
            QStringLiteral("Забыли пароль?!\n\rНу тогда я Вам уже ни чем помочь не могу.\n\r"
                           "Надо было запоминать."));
    MaskEdit1->setFocus();
}

void TForm3::BitBtn2Click() {
    qsizetype bad = -1;
    const QByteArray typed = ToWin1251(MaskEdit1->text(), &bad);
    if (bad >= 0) { // the validator keeps this out; never accept a shortened password
        Message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, Texts::EntriesDiffer());
        MaskEdit1->setFocus();
        return;
    }
    // Both results are in place before the window closes; an empty entry is not refused here.
    Password = typed;
    PasswordAccepted = true;
    close();
}
