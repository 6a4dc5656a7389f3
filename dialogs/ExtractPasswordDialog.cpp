#include "dialogs/ExtractPasswordDialog.h"

#include "ui_ExtractPasswordDialog.h"

#include "codec/texts/Texts.h"
#include "common/MessageBox.h"
#include "common/Win1251.h"
#include "dialogs/WindowTexts.h"

#include <utility>

ExtractPasswordDialog::~ExtractPasswordDialog() = default;

ExtractPasswordDialog::ExtractPasswordDialog(QWidget* parent)
    : FixedDialog(parent), ui_(std::make_unique<Ui::ExtractPasswordDialog>()) {
    ui_->setupUi(this);
    setUpForm();
    ui_->promptLabel->adjustSize();
    ui_->passwordEdit->setValidator(new Win1251Validator(ui_->passwordEdit));
    // A password is typed: a file or a text dragged onto the field would become one unseen.
    ui_->passwordEdit->setAcceptDrops(false);
    onKeyPress(ui_->passwordEdit, [this](char& key) { passwordKeyPress(key); });
    connect(ui_->forgotButton, &QPushButton::clicked, this, &ExtractPasswordDialog::showForgotten);
    connect(ui_->okButton, &QPushButton::clicked, this, &ExtractPasswordDialog::acceptPassword);
}

std::optional<SecretBytes> ExtractPasswordDialog::ask() {
    exec();
    return std::exchange(accepted_, std::nullopt);
}

std::optional<QByteArray> ExtractPasswordDialog::acceptedPassword() const {
    return accepted_ ? std::optional(accepted_->view().toByteArray()) : std::nullopt;
}

void ExtractPasswordDialog::hideEvent(QHideEvent* event) {
    wipeField(ui_->passwordEdit);
    FixedDialog::hideEvent(event);
}

void ExtractPasswordDialog::onShow() {
    ui_->passwordEdit->clear();
    ui_->passwordEdit->setFocus();
    accepted_.reset();
}

void ExtractPasswordDialog::passwordKeyPress(char& key) {
    if (key == 13) {
        acceptPassword();
        key = 0;
    }
}

void ExtractPasswordDialog::showForgotten() {
    message(Sound::Question, MsgKind::Information, MsgButtons::Ok,
            WindowTexts::forgottenPassword());
    ui_->passwordEdit->setFocus();
}

void ExtractPasswordDialog::acceptPassword() {
    qsizetype bad = -1;
    SecretBytes typed = toWin1251Secret(ui_->passwordEdit->text(), &bad);
    if (bad >= 0) { // the validator keeps this out; never accept a shortened password
        message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, Texts::entriesDiffer());
        ui_->passwordEdit->setFocus();
        return;
    }
    accepted_ = std::move(typed);
    close();
}
