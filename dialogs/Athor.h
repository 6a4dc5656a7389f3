#pragma once

// The about window: what the program does and who made it.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    // Controls, laid out in Athor.ui.
    QFrame* Panel1;
    QLabel* Label1; // author line
    QLabel* Label2; // notice line
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QPushButton* BitBtn1; // "Ok"
    QLabel* StaticText1;  // contact line

    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

extern TForm5* Form5;
