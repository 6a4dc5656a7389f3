/*
 * Sets the title of the estimate window; Form6 starts out null.
 */
#include "dialogs/Calc.h"

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Оценка текста"));
}
