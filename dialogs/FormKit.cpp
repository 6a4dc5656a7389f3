#include "dialogs/FormKit.h"

#include "common/Text8.h"

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <utility>

QStringList formFaces() {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
            QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")};
}

QStringList textFaces(const QString& family) {
    if (family != formFaces().constFirst())
        return {family};
    return {family, QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
}

void applyFormFont(QWidget* form) {
    QFont f = form->font();
    f.setFamilies(formFaces());
    f.setPointSize(8);
    form->setFont(f);
}

void centerOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    const QSize outer = window->frameGeometry().size();
    window->move(area.x() + area.width() / 2 - outer.width() / 2,
                 area.y() + area.height() / 2 - outer.height() / 2);
}

void centerOverParent(QWidget* window) {
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (parent == nullptr || !parent->isVisible()) {
        centerOnScreen(window);
        return;
    }
    const QRect over = parent->frameGeometry();
    const QSize outer = window->frameGeometry().size();
    QPoint at(over.x() + (over.width() - outer.width()) / 2,
              over.y() + (over.height() - outer.height()) / 2);
    if (const QScreen* screen = parent->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    }
    window->move(at);
}

FirstShowCentring::FirstShowCentring(QWidget* window, Over over) : QObject(window), over_(over) {
    window->installEventFilter(this);
}

void FirstShowCentring::centre(QWidget* window) const {
    if (over_ == Screen)
        centerOnScreen(window);
    else
        centerOverParent(window);
}

bool FirstShowCentring::eventFilter(QObject* watched, QEvent* event) {
    // The show event comes after the dialog placed itself over its parent, so this wins.
    if (!done_ && event->type() == QEvent::Show && !event->spontaneous()) {
        done_ = true;
        auto* window = static_cast<QWidget*>(watched);
        centre(window);
        // The centring above placed the inner area; once the frame is known, the frame.
        whenFramed(window, [this, window] { centre(window); });
    }
    return false;
}

bool frameKnown(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    return frame != window->geometry() && frame.contains(window->geometry());
}

void whenFramed(QWidget* window, std::function<void()> then) {
    auto* timer = new QTimer(window);
    timer->setInterval(10);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, since, then] {
        const bool framed = frameKnown(window);
        if (framed && window->isVisible())
            then();
        // A busy machine may take a while to map and frame the window.
        if (framed || !window->isVisible() || since->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

namespace {

bool isEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The Windows-1251 code of the one character a key event types, or 0 when it types none.
char keyChar(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() != 1)
        return 0;
    qsizetype bad = -1;
    const QByteArray code = toWin1251(text, &bad);
    return code.size() == 1 ? code[0] : char(0);
}

class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QObject* target, std::function<void(char&)> handler)
        : QObject(target), handler_(std::move(handler)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        char key = isEnterKey(k) ? 13 : keyChar(k);
        if (key == 0)
            return false;
        handler_(key);
        return key == 0;
    }

private:
    std::function<void(char&)> handler_;
};

} // namespace

void onKeyPress(QWidget* target, std::function<void(char&)> handler) {
    target->installEventFilter(new KeyPressFilter(target, std::move(handler)));
}

bool EnterPressesButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (button != nullptr && isEnterKey(key) && mods == Qt::NoModifier) {
            if (!key->isAutoRepeat() && button->isEnabled())
                button->click();
            return true;
        }
    }
    return false;
}

void makeEnterPressButtons(QWidget* form) {
    auto* filter = new EnterPressesButton(form);
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        b->installEventFilter(filter);
}

QValidator::State Win1251Validator::validate(QString& input, int& pos) const {
    Q_UNUSED(pos);
    return isWin1251(input) ? Acceptable : Invalid;
}

FixedDialog::FixedDialog(QWidget* parent) : ShowHandler(parent) {}

void FixedDialog::setUpForm() {
    applyFormFont(this);
    const QSize client = size(); // from the form's .ui
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(false);
    setFixedSize(client);
    new FirstShowCentring(this);
    makeEnterPressButtons(this);
}

void FixedDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
