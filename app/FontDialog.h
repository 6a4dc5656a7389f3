#pragma once

// The font dialog of the Font command: name, size, bold, italic, underline, strike-out and
// colour in one dialog. The toolkit's own font dialog has no colour, so it is embedded here
// with a colour choice beside it. Colours are kept as colour numbers (see app/ColorNumber.h)
// so that a desktop scheme colour stays a scheme colour.

#include "common/SeamGuard.h"

#include <QDialog>
#include <QFont>
#include <optional>

class QComboBox;
class QFontDialog;

class FontDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontDialog(QWidget* parent = nullptr);

    void setChoice(const QFont& font, int32_t colorNumber);
    // The font given to setChoice with what the user changed in the dialog.
    QFont chosenFont() const;
    int32_t chosenColor() const;

    // Shows the dialog modally; true when the user confirmed.
    bool execute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void addColor(const QString& name, int32_t number);
    void chooseOther();
    QFontDialog* fonts_;
    QComboBox* colors_;
    QFont given_;
    QFont shown_;
};

// Test seam: while on, Execute shows nothing and returns the next queued choice (none queued,
// or nullopt, is a cancel).
namespace FontDialogSeam {
struct Choice {
    QFont font;
    int32_t color;
};

void enable();
void queue(std::optional<Choice> choice); // turns the seam on
void clear();

struct Guard : SeamGuard<clear> {
    Guard() { enable(); }
};
} // namespace FontDialogSeam
