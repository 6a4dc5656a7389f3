#include "app/FontDialog.h"

#include "app/ColorNumber.h"
#include "dialogs/FormKit.h"
#include "dialogs/WindowTexts.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <deque>
#include <iterator>

namespace {

struct Seam {
    bool active = false;
    std::deque<std::optional<FontDialogSeam::Choice>> choices;
};

Seam& seam() {
    static Seam s;
    return s;
}

QIcon swatch(const QColor& color) {
    QPixmap pm(16, 12);
    pm.fill(color);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 15, 11);
    return QIcon(pm);
}

} // namespace

FontDialog::FontDialog(QWidget* parent) : QDialog(parent) {
    fonts_ = new QFontDialog(this);
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    setWindowTitle(fonts_->windowTitle());
    new FirstShowCentring(this, FirstShowCentring::Parent);
    // The chooser is a dialog of its own: Enter in its lists and Esc anywhere in it would end
    // it alone and leave it hidden inside this one. Here they are OK and Cancel of the whole.
    for (QWidget* w : fonts_->findChildren<QWidget*>())
        w->installEventFilter(this);
    fonts_->installEventFilter(this);
    connect(fonts_, &QDialog::finished, this, [this](int result) {
        fonts_->setVisible(true);
        done(result == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected);
    });

    colors_ = new QComboBox(this);
    colors_->setObjectName(QStringLiteral("ColorBox"));
    addColor(WindowTexts::windowTextColor(), kWindowTextColorNumber);
    // The order of WindowTexts::basicColorName().
    constexpr QRgb kBasic[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                               0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    static_assert(std::size(kBasic) == WindowTexts::kBasicColors);
    for (int i = 0; i < WindowTexts::kBasicColors; ++i)
        addColor(WindowTexts::basicColorName(i), explicitColorNumber(QColor(kBasic[i])));
    colors_->addItem(WindowTexts::otherColor());
    connect(colors_, &QComboBox::activated, this, [this](int index) {
        if (index == colors_->count() - 1)
            chooseOther();
    });

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(WindowTexts::colorLabel(), this));
    colorRow->addWidget(colors_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
}

void FontDialog::addColor(const QString& name, int32_t number) {
    int at = colors_->count();
    if (at > 0 && !colors_->itemData(at - 1).isValid())
        --at; // "Другой..." stays last
    colors_->insertItem(at, swatch(resolveColorNumber(number, palette())), name, number);
}

void FontDialog::chooseOther() {
    const QColor current = resolveColorNumber(chosenColor(), palette());
    const QColor c = QColorDialog::getColor(current, this);
    if (!c.isValid()) {
        colors_->setCurrentIndex(0);
        return;
    }
    const int32_t number = explicitColorNumber(c);
    int index = colors_->findData(number);
    if (index < 0) {
        addColor(c.name(), number);
        index = colors_->findData(number);
    }
    colors_->setCurrentIndex(index);
}

bool FontDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // A drop-down list of the chooser is a window of its own and keeps its keys.
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr || w->window() != this)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        accept();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

void FontDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(fonts_->windowTitle());
}

void FontDialog::setChoice(const QFont& font, int32_t colorNumber) {
    // The chooser opens on the face the text is shown in (a stand-in where the named face is
    // missing), and what it then shows is the baseline: only what the user changes from it
    // is taken, so OK without a change keeps the font, its name included, as it was.
    given_ = font;
    QFont face = font;
    const QString family = QFontInfo(font).family();
    face.setFamilies({family});
    // By the face's own style name: the chooser matches styles by name, and the toolkit's
    // generic names ("Normal") are translated, so they would match none and pick the first.
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString& style : styles) {
        if (QFontDatabase::bold(family, style) == font.bold() &&
            QFontDatabase::italic(family, style) == font.italic()) {
            face.setStyleName(style);
            break;
        }
    }
    fonts_->setCurrentFont(face);
    shown_ = fonts_->currentFont();
    int index = colors_->findData(colorNumber);
    if (index < 0) {
        addColor(WindowTexts::currentColor(), colorNumber);
        index = colors_->findData(colorNumber);
    }
    colors_->setCurrentIndex(index);
}

QFont FontDialog::chosenFont() const {
    const QFont now = fonts_->currentFont();
    QFont result = given_;
    if (now.family() != shown_.family())
        result.setFamilies({now.family()});
    if (now.pointSize() != shown_.pointSize() && now.pointSize() > 0)
        result.setPointSize(now.pointSize());
    if (now.bold() != shown_.bold())
        result.setBold(now.bold());
    if (now.italic() != shown_.italic())
        result.setItalic(now.italic());
    if (now.underline() != shown_.underline())
        result.setUnderline(now.underline());
    if (now.strikeOut() != shown_.strikeOut())
        result.setStrikeOut(now.strikeOut());
    return result;
}

int32_t FontDialog::chosenColor() const {
    const QVariant v = colors_->currentData();
    return v.isValid() ? v.toInt() : kWindowTextColorNumber;
}

bool FontDialog::execute() {
    Seam& s = seam();
    if (s.active) {
        if (s.choices.empty())
            return false;
        const std::optional<FontDialogSeam::Choice> c = s.choices.front();
        s.choices.pop_front();
        if (!c)
            return false;
        setChoice(c->font, c->color);
        return true;
    }
    return exec() == QDialog::Accepted;
}

namespace FontDialogSeam {

void enable() {
    seam() = Seam{};
    seam().active = true;
}

void queue(std::optional<Choice> choice) {
    seam().active = true;
    seam().choices.push_back(std::move(choice));
}

void clear() {
    seam() = Seam{};
}

} // namespace FontDialogSeam
