#include "dialogs/FormKit.h"

#include "common/Text8.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <utility>
#include <vector>

QStringList FormFaces() {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
            QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")};
}

QStringList TextFaces(const QString& family) {
    if (family != FormFaces().constFirst())
        return {family};
    return {family, QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
}

void ApplyFormFont(QWidget* form) {
    QFont f = form->font();
    f.setFamilies(FormFaces());
    f.setPointSize(8);
    form->setFont(f);
}

QRect FrameOf(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    if (handle == nullptr || handle->handle() == nullptr)
        return window->frameGeometry();
    return window->geometry().marginsAdded(handle->frameMargins());
}

void MoveFrameTo(QWidget* window, QPoint at) {
    // By the difference: move() places the frame the toolkit believes in, which may be stale.
    window->move(window->pos() + (at - FrameOf(window).topLeft()));
}

void CenterOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    const QSize outer = FrameOf(window).size();
    MoveFrameTo(window, QPoint(area.x() + area.width() / 2 - outer.width() / 2,
                               area.y() + area.height() / 2 - outer.height() / 2));
}

void CenterOverParent(QWidget* window) {
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (parent == nullptr || !parent->isVisible()) {
        CenterOnScreen(window);
        return;
    }
    const QRect over = FrameOf(parent);
    const QSize outer = FrameOf(window).size();
    QPoint at(over.x() + (over.width() - outer.width()) / 2,
              over.y() + (over.height() - outer.height()) / 2);
    if (const QScreen* screen = parent->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    }
    MoveFrameTo(window, at);
}

FirstShowCentring::FirstShowCentring(QWidget* window, Over over) : QObject(window), over_(over) {
    window->installEventFilter(this);
}

void FirstShowCentring::centre(QWidget* window) const {
    if (over_ == Screen)
        CenterOnScreen(window);
    else
        CenterOverParent(window);
}

bool FirstShowCentring::eventFilter(QObject* watched, QEvent* event) {
    // The show event comes after the dialog placed itself over its parent, so this wins.
    if (!done_ && event->type() == QEvent::Show && !event->spontaneous()) {
        done_ = true;
        auto* window = static_cast<QWidget*>(watched);
        centre(window);
        // The centring above placed the inner area; once the frame is known, the frame.
        WhenFramed(window, [this, window] { centre(window); });
    }
    return false;
}

bool FrameKnown(const QWidget* window) {
    // While the window manager reparents a window it has not mapped yet, the toolkit may
    // measure a frame that encloses the window and is still not the final one.
    const QWindow* handle = window->windowHandle();
    if (handle == nullptr || !handle->isExposed())
        return false;
    const QRect frame = FrameOf(window);
    return frame != window->geometry() && frame.contains(window->geometry());
}

namespace {

// Waits for one window's frame and then runs what was asked for it. A window manager that
// frames a window where it stands sends only what the toolkit handles itself, with no event
// of its own; so each event from the window system is a moment to look again, once the
// toolkit has handled it.
class FrameWatch : public QObject, public QAbstractNativeEventFilter {
public:
    static FrameWatch* Of(QWidget* window) {
        for (QObject* child : window->children())
            if (auto* watch = dynamic_cast<FrameWatch*>(child); watch && !watch->done_)
                return watch;
        return new FrameWatch(window);
    }

    void Add(std::function<void()> then) { waiting_.push_back(std::move(then)); }

    bool nativeEventFilter(const QByteArray&, void*, qintptr*) override {
        LookLater();
        return false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Hide)
            Finish();
        else if (watched == handle_ && event->type() == QEvent::Expose)
            LookLater();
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
        LookLater();
    }

    void LookLater() {
        if (lookPending_ || done_)
            return;
        lookPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                lookPending_ = false;
                Look();
            },
            Qt::QueuedConnection);
    }

    void Look() {
        if (done_ || !window_->isVisible() || !FrameKnown(window_))
            return;
        std::vector<std::function<void()>> ready = std::move(waiting_);
        Finish();
        for (const std::function<void()>& then : ready)
            then();
    }

    void Finish() {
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

void WhenFramed(QWidget* window, std::function<void()> then) {
    FrameWatch::Of(window)->Add(std::move(then));
}

namespace {

bool IsEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The Windows-1251 code of the one character a key event types, or 0 when it types none.
char KeyChar(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() != 1)
        return 0;
    qsizetype bad = -1;
    const QByteArray code = ToWin1251(text, &bad);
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
        char key = IsEnterKey(k) ? 13 : KeyChar(k);
        if (key == 0)
            return false;
        handler_(key);
        return key == 0;
    }

private:
    std::function<void(char&)> handler_;
};

} // namespace

void OnKeyPress(QWidget* target, std::function<void(char&)> handler) {
    target->installEventFilter(new KeyPressFilter(target, std::move(handler)));
}

bool EnterPressesButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (button != nullptr && IsEnterKey(key) && mods == Qt::NoModifier) {
            if (!key->isAutoRepeat() && button->isEnabled())
                button->click();
            return true;
        }
    }
    return false;
}

void MakeEnterPressButtons(QWidget* form) {
    auto* filter = new EnterPressesButton(form);
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        b->installEventFilter(filter);
}

QValidator::State Win1251Validator::validate(QString& input, int& pos) const {
    Q_UNUSED(pos);
    return IsWin1251(input) ? Acceptable : Invalid;
}

TFormBase::TFormBase(QWidget* parent) : ShowHandler(parent) {}

void TFormBase::SetUpForm() {
    ApplyFormFont(this);
    const QSize client = size(); // from the form's .ui
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(false);
    setFixedSize(client);
    new FirstShowCentring(this);
    MakeEnterPressButtons(this);
}

void TFormBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
