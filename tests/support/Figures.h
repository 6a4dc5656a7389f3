#pragma once

// Figures as the programs write them, for the words a test expects.

#include <QString>

// The digits in groups of three, a space between: 1 234 567.
inline QString groupedDigits(qint64 v) {
    QString digits = QString::number(v);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, ' ');
    return digits;
}
