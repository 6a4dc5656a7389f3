#pragma once

// The capacity estimate: the counts of a text and, for each depth, the picture file
// size that takes it.

#include "common/Estimate.h"
#include "common/TextMeasure.h"
#include "dialogs/FormKit.h"

#include <cstdint>
#include <memory>

// The numbers this window shows come from groupDigits (common/Estimate.h) and the capacity
// rule (codec/Capacity.h), which the command line shows too.

namespace Ui {
class EstimateWindow;
}

class EstimateWindow : public FixedDialog {
    Q_OBJECT
public:
    explicit EstimateWindow(QWidget* parent = nullptr);
    ~EstimateWindow() override;

    // The counts the next showing presents.
    void setCounts(const TextCounts& counts) { counts_ = counts; }

    // Handlers.
    void onShow() override;
    void showNoteHelp();
    void showDepthNote();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextCounts counts_;
    bool noteLinkPressed_ = false;
    std::unique_ptr<Ui::EstimateWindow> ui_; // the form of EstimateWindow.ui
    friend struct FormParts;
};
