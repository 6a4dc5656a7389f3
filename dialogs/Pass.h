#pragma once

// Password entry before extracting: typed once and taken as it is; the extraction finds out
// whether it is the right one.

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    // Controls, laid out in Pass.ui.
    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* MaskEdit1;
    QPushButton* BitBtn1; // "Забыли..."
    QPushButton* BitBtn2; // "Ok"

    // Handlers; the key handler sets `key` to 0 to consume the key.
    void FormShow();
    void MaskEdit1KeyPress(char& key);
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TForm3* Form3;
