#include "dialogs/FormKit.h"

#include "common/Win1251.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <utility>
#include <vector>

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

QRect frameOf(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    if (handle == nullptr || handle->handle() == nullptr)
        return window->frameGeometry();
    return window->geometry().marginsAdded(handle->frameMargins());
}

void moveFrameTo(QWidget* window, QPoint at) {
    // By the difference: move() places the frame the toolkit believes in, which may be stale.
    window->move(window->pos() + (at - frameOf(window).topLeft()));
}

void centerOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    const QSize outer = frameOf(window).size();
    moveFrameTo(window, QPoint(area.x() + area.width() / 2 - outer.width() / 2,
                               area.y() + area.height() / 2 - outer.height() / 2));
}

void centerOverParent(QWidget* window) {
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (parent == nullptr || !parent->isVisible()) {
        centerOnScreen(window);
        return;
    }
    const QRect over = frameOf(parent);
    const QSize outer = frameOf(window).size();
    QPoint at(over.x() + (over.width() - outer.width()) / 2,
              over.y() + (over.height() - outer.height()) / 2);
    if (const QScreen* screen = parent->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    }
    moveFrameTo(window, at);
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
    // While the window manager reparents a window it has not mapped yet, the toolkit may
    // measure a frame that encloses the window and is still not the final one.
    const QWindow* handle = window->windowHandle();
    if (handle == nullptr || !handle->isExposed())
        return false;
    const QRect frame = frameOf(window);
    return frame != window->geometry() && frame.contains(window->geometry());
}

namespace {

// Waits for one window's frame and then runs what was asked for it. A window manager that
// frames a window where it stands sends only what the toolkit handles itself, with no event
// of its own; so each event from the window system is a moment to look again, once the
// toolkit has handled it.
class FrameWatch : public QObject, public QAbstractNativeEventFilter {
public:
    static FrameWatch* of(QWidget* window) {
        for (QObject* child : window->children())
            if (auto* watch = dynamic_cast<FrameWatch*>(child); watch && !watch->done_)
                return watch;
        return new FrameWatch(window);
    }

    void add(std::function<void()> then) { waiting_.push_back(std::move(then)); }

    bool nativeEventFilter(const QByteArray&, void*, qintptr*) override {
        lookLater();
        return false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Hide)
            finish();
        else if (watched == handle_ && event->type() == QEvent::Expose)
            lookLater();
        return false;
    }

private:
    explicit FrameWatch(QWidget* window)
        : QObject(window), window_(window), handle_(window->windowHandle()) {
        window->installEventFilter(this);
        // The toolkit takes the window for mapped only once it has handled the mapping, which
        // may come after the last event from the window system.
        if (handle_ != nullptr)
            handle_->installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
        // The frame may be there already (a platform that draws none of its own).
        lookLater();
    }

    void lookLater() {
        if (lookPending_ || done_)
            return;
        lookPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                lookPending_ = false;
                look();
            },
            Qt::QueuedConnection);
    }

    void look() {
        if (done_ || !window_->isVisible() || !frameKnown(window_))
            return;
        std::vector<std::function<void()>> ready = std::move(waiting_);
        finish();
        for (const std::function<void()>& then : ready)
            then();
    }

    void finish() {
        if (done_)
            return;
        done_ = true;
        waiting_.clear();
        QCoreApplication::instance()->removeNativeEventFilter(this);
        window_->removeEventFilter(this);
        if (handle_ != nullptr)
            handle_->removeEventFilter(this);
        deleteLater();
    }

    QWidget* window_;
    QPointer<QWindow> handle_;
    std::vector<std::function<void()>> waiting_;
    bool lookPending_ = false;
    bool done_ = false;
};

} // namespace

void whenFramed(QWidget* window, std::function<void()> then) {
    FrameWatch::of(window)->add(std::move(then));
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

void wipeField(QLineEdit* edit) {
    const qsizetype length = edit->text().size();
    if (length > 0) {
        // Selected and typed over in one edit: the field's own buffer, which has room for the
        // text, takes the spaces in place of the characters. No copy of the text may be held
        // meanwhile, or the edit would go into a fresh buffer.
        edit->selectAll();
        edit->insert(QString(length, QLatin1Char(' ')));
    }
    edit->clear();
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
