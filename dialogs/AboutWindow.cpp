#include "dialogs/AboutWindow.h"

AboutWindow* aboutWindow = nullptr;

AboutWindow::AboutWindow(QWidget* parent) : FixedDialog(parent) {
    setupUi(this);
    setUpForm();
    versionLine->setText(versionLine->text().arg(QStringLiteral(ZORVEL_VERSION)));
    for (QLabel* l : {purposeLine, storeLine, bmpLine, protectionLine, passwordLine, authorLine,
                      noticeLine, thanksLine, productLine, versionLine})
        l->adjustSize();
    // "Ok" is the only control that takes the focus, so it has it from the start.
    okButton->setFocus();

    connect(okButton, &QPushButton::clicked, this, &QWidget::close);
}
