#pragma once

// Password entry before hiding: the password typed twice, accepted only when both agree; and
// the choice to seal the text with real encryption, on when the dialog opens for a text that
// came sealed, off otherwise.

#include "common/Secret.h"
#include "dialogs/FormKit.h"

#include <QByteArray>
#include <memory>
#include <optional>

namespace Ui {
class HidePasswordDialog;
}

class HidePasswordDialog : public FixedDialog {
    Q_OBJECT
public:
    explicit HidePasswordDialog(QWidget* parent = nullptr);
    ~HidePasswordDialog() override;

    // Shows the dialog until it closes: the password accepted, or nothing when it was closed
    // without one. `sealFirst`: the sealing box opens checked. The password is handed over:
    // the dialog keeps no copy.
    std::optional<SecretBytes> ask(bool sealFirst = false);
    // A copy of what the last showing accepted, for a look at it; nothing while it is shown
    // or when it accepted none.
    std::optional<QByteArray> acceptedPassword() const;

    // Handlers; a key handler sets `key` to 0 to consume the key.
    void onShow() override;
    void passwordKeyPress(char& key);
    void confirmKeyPress(char& key);
    void cancel();
    void acceptPassword();

    // The text is to be sealed: the box was checked when the last showing accepted a password.
    bool sealChosen() const { return sealChosen_; }

protected:
    // The fields are wiped as the dialog goes, whichever way it is closed.
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<SecretBytes> accepted_;
    bool sealFirst_ = false;
    bool sealChosen_ = false;
    std::unique_ptr<Ui::HidePasswordDialog> ui_; // the form of HidePasswordDialog.ui
    friend struct FormParts;
};
