#pragma once

// Password entry before extracting: typed once and taken as it is; the extraction finds out
// whether it is the right one.

#include "common/Secret.h"
#include "dialogs/FormKit.h"

#include <QByteArray>
#include <memory>
#include <optional>

namespace Ui {
class ExtractPasswordDialog;
}

class ExtractPasswordDialog : public FixedDialog {
    Q_OBJECT
public:
    explicit ExtractPasswordDialog(QWidget* parent = nullptr);
    ~ExtractPasswordDialog() override;

    // Shows the dialog until it closes: the password accepted, or nothing when it was closed
    // without one.
    // The password is handed over: the dialog keeps no copy.
    std::optional<SecretBytes> ask();
    // A copy of what the last showing accepted, for a look at it; nothing while it is shown
    // or when it accepted none.
    std::optional<QByteArray> acceptedPassword() const;

    // Handlers; the key handler sets `key` to 0 to consume the key.
    void onShow() override;
    void passwordKeyPress(char& key);
    void showForgotten();
    void acceptPassword();

protected:
    // The fields are wiped as the dialog goes, whichever way it is closed.
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<SecretBytes> accepted_;
    std::unique_ptr<Ui::ExtractPasswordDialog> ui_; // the form of ExtractPasswordDialog.ui
    friend struct FormParts;
};
