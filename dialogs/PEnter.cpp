/*
 * Constructs a dialog under the given parent and sets its title.
 */
#include "dialogs/PEnter.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Пароль"));
}
