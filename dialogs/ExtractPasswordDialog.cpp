/*
 * Asks for the password before an extraction and hands it to the caller of ask(). Each showing
 * starts with an empty field and no accepted password; acceptPassword stores the typed bytes and
 * closes the dialog, and hiding it wipes the field. An empty entry is accepted as an empty
 * password, which differs from closing without one.
 */
#include "dialogs/ExtractPasswordDialog.h"

#include "common/MessageBox.h"
#include "common/Win1251.h"
#include "codec/texts/Texts.h"

#include <utility>

ExtractPasswordDialog* extractPasswordDialog = nullptr;

ExtractPasswordDialog::ExtractPasswordDialog(QWidget* parent) : FixedDialog(parent) {
    setupUi(this);
    setUpForm();
    promptLabel->adjustSize();
    passwordEdit->setValidator(new Win1251Validator(passwordEdit));
    // A password is typed: a file or a text dragged onto the field would become one unseen.
    passwordEdit->setAcceptDrops(false);
    onKeyPress(passwordEdit, [this](char& key) { passwordKeyPress(key); });
    connect(forgotButton, &QPushButton::clicked, this, &ExtractPasswordDialog::showForgotten);
    connect(okButton, &QPushButton::clicked, this, &ExtractPasswordDialog::acceptPassword);
}

std::optional<SecretBytes> ExtractPasswordDialog::ask() {
    exec();
    // Moving from an optional leaves it engaged, so the exchange is what empties accepted_.
    return std::exchange(accepted_, std::nullopt);
}

std::optional<QByteArray> ExtractPasswordDialog::acceptedPassword() const {
    return accepted_ ? std::optional(accepted_->view().toByteArray()) : std::nullopt;
}

void ExtractPasswordDialog::hideEvent(QHideEvent* event) {
    // Overwrites the characters before clearing them; acceptPassword has converted the text by
    // then.
    wipeField(passwordEdit);
    FixedDialog::hideEvent(event);
}

void ExtractPasswordDialog::onShow() {
    passwordEdit->clear();
    passwordEdit->setFocus();
    accepted_.reset();
}

void ExtractPasswordDialog::passwordKeyPress(char& key) {
    if (key == 13) {
        acceptPassword();
        // Tells the key filter to consume Enter, so the event goes no further than this field.
        key = 0;
    }
}

void ExtractPasswordDialog::showForgotten() {
    message(Sound::Question, MsgKind::Information, MsgButtons::Ok,
            QStringLiteral("Забыли пароль?!\n\rНу тогда я Вам уже ни чем помочь не могу.\n\r"
                           "Надо было запоминать."));
    passwordEdit->setFocus();
}

void ExtractPasswordDialog::acceptPassword() {
    qsizetype bad = -1;
    SecretBytes typed = toWin1251Secret(passwordEdit->text(), &bad);
    if (bad >= 0) { // the validator keeps this out; never accept a shortened password
        message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, Texts::entriesDiffer());
        passwordEdit->setFocus();
        return;
    }
    // Stored before close(), since ask() reads it as soon as exec() returns.
    accepted_ = std::move(typed);
    close();
}
