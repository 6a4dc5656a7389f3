#pragma once

// zorvel-cli info: the picture's size, kind, record and room at each depth.

#include <QString>

struct InfoInputs {
    QString picture;
    bool json = false;
    bool quiet = false;
};

// The exit code.
int info(const InfoInputs& inputs);
