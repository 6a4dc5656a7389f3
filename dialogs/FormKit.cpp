#include "dialogs/FormKit.h"

#include "common/Text8.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <memory>

QStringList FormFaces() {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
            QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")};
}

QStringList TextFaces(const QString& family) {
    if (family != FormFaces().constFirst())
        return {family};
    return {family, QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
}

void ApplyFormFont(QWidget* form, bool bold) {
    QFont f = form->font();
    f.setFamilies(FormFaces());
    f.setPointSize(8);
    f.setBold(bold);
    form->setFont(f);
}

void SetFixedDialogFrame(QDialog* dialog, int width, int height) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setSizeGripEnabled(false);
    dialog->setFixedSize(width, height);
}

void CenterOnScreen(QWidget* window) {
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

FirstShowCentring::FirstShowCentring(QWidget* window) : QObject(window) {
    window->installEventFilter(this);
}

bool FirstShowCentring::eventFilter(QObject* watched, QEvent* event) {
    // The show event comes after the dialog placed itself over its parent, so this wins.
    if (!done_ && event->type() == QEvent::Show && !event->spontaneous()) {
        done_ = true;
        auto* window = static_cast<QWidget*>(watched);
        CenterOnScreen(window);
        waitForFrame(window);
    }
    return false;
}

void FirstShowCentring::waitForFrame(QWidget* window) {
    // A window manager puts its frame round the window only after it is mapped, so the
    // centring above placed the inner area. Once the frame is known, the frame is centred.
    auto* timer = new QTimer(this);
    timer->setInterval(10);
    auto ticks = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, this, [window, timer, ticks] {
        const bool framed = window->frameGeometry().size() != window->size();
        if (framed && window->isVisible())
            CenterOnScreen(window);
        if (framed || !window->isVisible() || ++*ticks >= 100) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

bool IsEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

char KeyChar(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() != 1)
        return 0;
    qsizetype bad = -1;
    const QByteArray code = ToWin1251(text, &bad);
    return code.size() == 1 ? code[0] : char(0);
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
