/*
 * Keeps one program-wide password, which keyOfPassword's result can replace in place.
 */
#include "common/State.h"

QByteArray currentPassword;

void applyEmptyPasswordRule() {
    currentPassword = keyOfPassword(currentPassword);
}
