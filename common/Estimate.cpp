#include "common/Estimate.h"

#include <QCoreApplication>

QString groupDigits(int64_t value) {
    const bool negative = value < 0;
    // The magnitude as unsigned, so the smallest value needs no special case.
    const uint64_t magnitude = negative ? 0u - uint64_t(value) : uint64_t(value);
    const QString digits = QString::number(magnitude);
    // The language's own mark between groups: "2 147 483 647", "2,147,483,647".
    const QString separator =
        QCoreApplication::translate("Estimate", " ", "between groups of three digits");
    QString result;
    int counter = 0;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (++counter > 3) {
            result.prepend(separator);
            counter = 1;
        }
        result.prepend(digits[i]);
    }
    return negative ? QLatin1Char('-') + result : result;
}
