#include "dialogs/WindowTexts.h"

namespace WindowTexts {

QString countMismatch(int64_t counted, int64_t inText) {
    return QStringLiteral("Число символов для записи (%1) не совпадает с текстом (%2 символов): "
                          "картинка не изменена.")
        .arg(counted)
        .arg(inText);
}

QString cannotSeal() {
    return QStringLiteral("Текст нельзя запечатать: картинка не изменена.");
}

} // namespace WindowTexts
