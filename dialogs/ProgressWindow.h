#pragma once

// The progress window shown while a text is hidden or extracted: a frameless strip with a
// percentage gauge, which the user may drag anywhere by the panel around the gauge.

#include "dialogs/FormKit.h"

#include <QWidget>
#include <memory>

namespace Ui {
class ProgressWindow;
}

class ProgressWindow : public ShowHandler<QWidget> {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);
    ~ProgressWindow() override;

    // Sets the gauge; values below 0 show as 0, above 100 as 100.
    void setProgress(int percent);

    // Handlers. Positions are in the panel's coordinates.
    void onShow() override;
    void panelMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void panelMouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    void panelMouseRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

    // A drag by the panel is under way, from this point of the panel.
    bool dragging() const { return dragging_; }
    QPoint dragStart() const { return dragStart_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dragging_ = false;
    QPoint dragStart_;
    std::unique_ptr<Ui::ProgressWindow> ui_; // the form of ProgressWindow.ui
    friend struct FormParts;
};
