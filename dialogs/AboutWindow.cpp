#include "dialogs/AboutWindow.h"

#include "ui_AboutWindow.h"

AboutWindow::~AboutWindow() = default;

AboutWindow::AboutWindow(QWidget* parent)
    : FixedDialog(parent), ui_(std::make_unique<Ui::AboutWindow>()) {
    ui_->setupUi(this);
    setUpForm();
    ui_->versionLine->setText(ui_->versionLine->text().arg(QStringLiteral(ZORVEL_VERSION)));
    for (QLabel* l :
         {ui_->purposeLine, ui_->storeLine, ui_->bmpLine, ui_->protectionLine, ui_->passwordLine,
          ui_->authorLine, ui_->noticeLine, ui_->thanksLine, ui_->productLine, ui_->versionLine})
        l->adjustSize();
    // "Ok" is the only control that takes the focus, so it has it from the start.
    ui_->okButton->setFocus();

    connect(ui_->okButton, &QPushButton::clicked, this, &QWidget::close);
}
