#pragma once

// Password entry before hiding: the password typed twice, accepted only when both agree.

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Controls, laid out in PEnter.ui.
    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLineEdit* MaskEdit1;
    QLabel* Label3;
    QLineEdit* MaskEdit2;
    QPushButton* BitBtn1; // "Отмена"
    QPushButton* BitBtn2; // "Продолжить >"

    // Handlers; a key handler sets `key` to 0 to consume the key.
    void FormShow();
    void MaskEdit1KeyPress(char& key);
    void MaskEdit2KeyPress(char& key);
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TForm2* Form2;
