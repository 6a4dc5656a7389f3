#pragma once

// zorvel-cli estimate: a text's counts and the picture sizes it needs at each depth.

#include "cli/TextInput.h"

#include <QString>

struct EstimateInputs {
    QString text;
    TextEncoding encoding = TextEncoding::Win1251;
    bool sealed = false; // the sizes for the text sealed
    bool json = false;
    bool quiet = false;
};

// The exit code.
int estimate(const EstimateInputs& inputs);
