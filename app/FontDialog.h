#pragma once

// The font dialog of the Font command: name, size, bold, italic, underline, strike-out and
// colour in one dialog. The toolkit's own font dialog has no colour, so it is embedded here
// with a colour choice beside it. Colours are kept as colour numbers (see settings/ColorNumber.h)
// so that a desktop scheme colour stays a scheme colour.

#include <QDialog>
#include <QFont>
#include <optional>

class QComboBox;
class QFontDialog;

class FontDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontDialog(QWidget* parent = nullptr);

    void SetChoice(const QFont& font, int32_t colorNumber);
    // The font given to SetChoice with what the user changed in the dialog.
    QFont ChosenFont() const;
    int32_t ChosenColor() const;

    // Shows the dialog modally; true when the user confirmed.
    bool Execute();

    // Test seam: the next Execute shows nothing and returns this choice (nullopt: cancel).
    struct Choice {
        QFont font;
        int32_t color;
    };
    static void setNextChoice(std::optional<Choice> choice);
    static void clearSeam();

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
