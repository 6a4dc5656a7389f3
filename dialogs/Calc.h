#pragma once

// The capacity estimate: the counts of the current text and, for each depth, the picture file
// size that takes it.

#include "common/Estimate.h"

#include <QDialog>
#include <cstdint>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class TStringGrid;

// GroupDigits and NeededPictureSize, the numbers this window shows, live in common/ so that
// the command line shows the same ones.

class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    // Controls, laid out in Calc.ui.
    QPushButton* BitBtn1; // "Ok"
    QFrame* Panel1;
    QLabel* Label1;
    QGroupBox* GroupBox1;
    QLabel* Label2;
    QLabel* StaticText1;
    QLabel* Label3;
    QLabel* StaticText2;
    QLabel* Label4;
    QLabel* StaticText3;
    QLabel* Label5;
    QLabel* StaticText4;
    QLabel* Label9;
    TStringGrid* StringGrid1;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;

    // Handlers.
    void FormShow();
    void BitBtn1Click();
    void Label6Click();
    void StringGrid1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool label6Pressed_ = false;
};

extern TForm6* Form6;
