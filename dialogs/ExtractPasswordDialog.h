#pragma once

// Password entry before extracting: typed once and taken as it is; the extraction finds out
// whether it is the right one.

#include "dialogs/FormKit.h"
#include "ui_ExtractPasswordDialog.h"

#include <QByteArray>
#include <optional>

// The controls are those of ExtractPasswordDialog.ui.
class ExtractPasswordDialog : public FixedDialog, public Ui::ExtractPasswordDialog {
    Q_OBJECT
public:
    explicit ExtractPasswordDialog(QWidget* parent = nullptr);

    // Shows the dialog until it closes: the password accepted, or nothing when it was closed
    // without one.
    std::optional<QByteArray> ask();
    // What the last showing accepted; nothing while it is shown or when it accepted none.
    const std::optional<QByteArray>& acceptedPassword() const { return accepted_; }

    // Handlers; the key handler sets `key` to 0 to consume the key.
    void onShow() override;
    void passwordKeyPress(char& key);
    void showForgotten();
    void acceptPassword();

private:
    std::optional<QByteArray> accepted_;
};

extern ExtractPasswordDialog* extractPasswordDialog;
