#pragma once

// The capacity estimate: the counts of the current text and, for each depth, the picture file
// size that takes it.

#include <QDialog>
#include <cstdint>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class TStringGrid;

// The decimal text of `value` with its digits in groups of three from the right, separated by
// one blank: 1234567 -> "1 234 567". A negative value keeps its minus sign in front of the
// grouped digits.
QString GroupDigits(int32_t value);

// S(r): the picture file size, in bytes, that a picture should exceed to take a text of
// `totalChars` characters at `depth` bits a byte (32-bit arithmetic, as the hiding rule uses).
int32_t NeededPictureSize(int32_t totalChars, int depth);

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
