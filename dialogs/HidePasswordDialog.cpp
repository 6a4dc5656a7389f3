/*
 * Asks for a password twice and hands it over once both entries agree. ask() blocks in exec(); the
 * showing runs onShow(), which drops the last result, and acceptPassword() stores a new one before
 * it closes the dialog. Closing hides the dialog and so wipes the fields, which is why the result
 * must be stored by then.
 */
#include "dialogs/HidePasswordDialog.h"

#include "common/MessageBox.h"
#include "common/Password.h"
#include "common/Win1251.h"
#include "codec/texts/Texts.h"

#include <utility>

HidePasswordDialog* hidePasswordDialog = nullptr;

HidePasswordDialog::HidePasswordDialog(QWidget* parent) : FixedDialog(parent) {
    setupUi(this);
    setUpForm();
    for (QLabel* l : {promptLabel, noPasswordLabel, continueHintLabel, repeatLabel})
        l->adjustSize();
    // A password is typed: a file or a text dragged onto a field would become one unseen.
    for (QLineEdit* e : {passwordEdit, confirmEdit}) {
        e->setValidator(new Win1251Validator(e));
        e->setAcceptDrops(false);
    }
    onKeyPress(passwordEdit, [this](char& key) { passwordKeyPress(key); });
    onKeyPress(confirmEdit, [this](char& key) { confirmKeyPress(key); });
    connect(cancelButton, &QPushButton::clicked, this, &HidePasswordDialog::cancel);
    connect(continueButton, &QPushButton::clicked, this, &HidePasswordDialog::acceptPassword);
}

std::optional<SecretBytes> HidePasswordDialog::ask(bool sealFirst) {
    sealFirst_ = sealFirst;
    exec();
    // Back to off, so that a showing not started by ask() opens with the box unchecked.
    sealFirst_ = false;
    // The exchange leaves accepted_ disengaged; a plain move would leave it engaged, holding a
    // moved-from value.
    return std::exchange(accepted_, std::nullopt);
}

std::optional<QByteArray> HidePasswordDialog::acceptedPassword() const {
    return accepted_ ? std::optional(accepted_->view().toByteArray()) : std::nullopt;
}

void HidePasswordDialog::hideEvent(QHideEvent* event) {
    wipeField(passwordEdit);
    wipeField(confirmEdit);
    FixedDialog::hideEvent(event);
}

void HidePasswordDialog::onShow() {
    passwordEdit->clear();
    confirmEdit->clear();
    sealCheck->setChecked(sealFirst_);
    sealChosen_ = false;
    passwordEdit->setFocus();
    accepted_.reset();
}

void HidePasswordDialog::passwordKeyPress(char& key) {
    if (key == 13) {
        confirmEdit->setFocus();
        key = 0;
    }
}

void HidePasswordDialog::confirmKeyPress(char& key) {
    if (key == 13) {
        acceptPassword();
        key = 0;
    }
}

void HidePasswordDialog::cancel() {
    close();
}

// Two empty entries agree, so with sealing off an empty password is accepted; ask() then returns
// an engaged optional, unlike after a cancel.
void HidePasswordDialog::acceptPassword() {
    // The validator lets in only Windows-1251 text, so the bytes are exactly what was typed;
    // should anything else get in, it is an input error, never a shorter password.
    qsizetype bad1 = -1;
    qsizetype bad2 = -1;
    SecretBytes first = toWin1251Secret(passwordEdit->text(), &bad1);
    const SecretBytes second = toWin1251Secret(confirmEdit->text(), &bad2);
    // -1 means that no character failed to convert; 0 or more refuses the entry even when both
    // fields agree.
    if (bad1 >= 0 || bad2 >= 0 || first != second.view()) {
        message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, Texts::entriesDiffer());
        wipeField(passwordEdit);
        wipeField(confirmEdit);
        passwordEdit->setFocus();
        return;
    }
    // Unlike after a mismatch, the entries stay in the fields, so the user can uncheck the box or
    // change the password without retyping everything.
    if (sealCheck->isChecked() && !canSealWith(first.view())) {
        message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, Texts::sealingNeedsPassword());
        passwordEdit->setFocus();
        return;
    }
    sealChosen_ = sealCheck->isChecked();
    accepted_ = std::move(first);
    close();
}
