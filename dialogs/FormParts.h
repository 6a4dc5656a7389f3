#pragma once

// For tests only: the generated form that a window keeps to itself, so that a test can reach
// its controls (FormParts::of(dialog).passwordEdit). The program never includes this.

#include "ui_AboutWindow.h"
#include "ui_EstimateWindow.h"
#include "ui_ExtractPasswordDialog.h"
#include "ui_HidePasswordDialog.h"
#include "ui_ProgressWindow.h"

struct FormParts {
    template <class Window> static auto& of(Window& window) { return *window.ui_; }
};
