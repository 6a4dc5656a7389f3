#include "dialogs/HidePasswordDialog.h"

#include "ui_HidePasswordDialog.h"

#include "codec/texts/Texts.h"
#include "common/MessageBox.h"
#include "common/Password.h"
#include "common/Win1251.h"

#include <utility>

HidePasswordDialog::~HidePasswordDialog() = default;

HidePasswordDialog::HidePasswordDialog(QWidget* parent)
    : FixedDialog(parent), ui_(std::make_unique<Ui::HidePasswordDialog>()) {
    ui_->setupUi(this);
    setUpForm();
    for (QLabel* l :
         {ui_->promptLabel, ui_->noPasswordLabel, ui_->continueHintLabel, ui_->repeatLabel})
        l->adjustSize();
    // A password is typed: a file or a text dragged onto a field would become one unseen.
    for (QLineEdit* e : {ui_->passwordEdit, ui_->confirmEdit}) {
        e->setValidator(new Win1251Validator(e));
        e->setAcceptDrops(false);
    }
    onKeyPress(ui_->passwordEdit, [this](char& key) { passwordKeyPress(key); });
    onKeyPress(ui_->confirmEdit, [this](char& key) { confirmKeyPress(key); });
    connect(ui_->cancelButton, &QPushButton::clicked, this, &HidePasswordDialog::cancel);
    connect(ui_->continueButton, &QPushButton::clicked, this, &HidePasswordDialog::acceptPassword);
}

std::optional<SecretBytes> HidePasswordDialog::ask(bool sealFirst) {
    sealFirst_ = sealFirst;
    exec();
    sealFirst_ = false;
    return std::exchange(accepted_, std::nullopt);
}

std::optional<QByteArray> HidePasswordDialog::acceptedPassword() const {
    return accepted_ ? std::optional(accepted_->view().toByteArray()) : std::nullopt;
}

void HidePasswordDialog::hideEvent(QHideEvent* event) {
    wipeField(ui_->passwordEdit);
    wipeField(ui_->confirmEdit);
    FixedDialog::hideEvent(event);
}

void HidePasswordDialog::onShow() {
    ui_->passwordEdit->clear();
    ui_->confirmEdit->clear();
    ui_->sealCheck->setChecked(sealFirst_);
    sealChosen_ = false;
    ui_->passwordEdit->setFocus();
    accepted_.reset();
}

void HidePasswordDialog::passwordKeyPress(char& key) {
    if (key == 13) {
        ui_->confirmEdit->setFocus();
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

void HidePasswordDialog::acceptPassword() {
    // The validator lets in only Windows-1251 text, so the bytes are exactly what was typed;
    // should anything else get in, it is an input error, never a shorter password.
    qsizetype bad1 = -1;
    qsizetype bad2 = -1;
    SecretBytes first = toWin1251Secret(ui_->passwordEdit->text(), &bad1);
    const SecretBytes second = toWin1251Secret(ui_->confirmEdit->text(), &bad2);
    if (bad1 >= 0 || bad2 >= 0 || first != second.view()) {
        message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, Texts::entriesDiffer());
        wipeField(ui_->passwordEdit);
        wipeField(ui_->confirmEdit);
        ui_->passwordEdit->setFocus();
        return;
    }
    if (ui_->sealCheck->isChecked() && !canSealWith(first.view())) {
        message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, Texts::sealingNeedsPassword());
        ui_->passwordEdit->setFocus();
        return;
    }
    sealChosen_ = ui_->sealCheck->isChecked();
    accepted_ = std::move(first);
    close();
}
