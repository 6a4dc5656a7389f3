#pragma once

// The progress window shown while a text is hidden or extracted: a frameless strip with a
// percentage gauge, which the user may drag anywhere by the panel around the gauge.

#include "dialogs/FormKit.h"
#include "ui_ProgressWindow.h"

#include <QWidget>

// The controls are those of ProgressWindow.ui.
class ProgressWindow : public ShowHandler<QWidget>, public Ui::ProgressWindow {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    // Sets the gauge; values below 0 show as 0, above 100 as 100.
    void setProgress(int percent);

    // Handlers. Positions are in the panel's coordinates.
    void onShow() override;
    void panelMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void panelMouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    void panelMouseRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

    // Drag state.
    bool dragActive = false;
    int dragStartX = 0;
    int dragStartY = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern ProgressWindow* progressWindow;
