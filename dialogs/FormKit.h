#pragma once

// What the dialog windows share: their font, their fixed frame, the first-time centring, the
// keys, the show handler and the filter that keeps passwords to Windows-1251.

#include <QDialog>
#include <QObject>
#include <QShowEvent>
#include <QStringList>
#include <QValidator>
#include <functional>

class QFont;
class QKeyEvent;
class QLineEdit;

// The windows' face "MS Sans Serif" and the faces that stand in where it is missing, before
// the system's general fallback, which is much wider and would overrun the fixed layouts:
// faces of Arial's widths (Liberation Sans comes with the program's packages).
QStringList formFaces();

// The faces for the fixed-pitch text area with `family` asked for: where that is the windows'
// face and it is missing, a fixed-pitch face of the program's packages stands in; any other
// face is left to the system's own substitutes. The first face stays the one asked for.
QStringList textFaces(const QString& family);

// "MS Sans Serif" 8 pt with its stand-ins, bold where the form's own font is.
void applyFormFont(QWidget* form);

// The frame round a top-level window as the window system has it now (the window itself
// where it has none yet). The toolkit's frameGeometry() keeps the frame it learnt at the
// window's last move or resize, and a window manager that frames a window where it stands
// neither moves nor resizes it.
QRect frameOf(const QWidget* window);

// Moves a top-level window so that its frame's top left corner is at `at`.
void moveFrameTo(QWidget* window, QPoint at);

// Centres a top-level window on its screen: (screen - window) / 2 in whole pixels.
void centerOnScreen(QWidget* window);

// Centres a top-level window over its parent window (on the screen when it has none), frame
// over frame, kept on the screen.
void centerOverParent(QWidget* window);

// Whether the window manager's frame round the window is known: the window is mapped (a
// window manager frames a window the program asks to map, and maps it once framed) and its
// frame encloses it.
bool frameKnown(const QWidget* window);

// Runs `then` once the window manager has put its frame round the shown window, however long
// that takes, or never when the window is hidden before. Several of them for one window run
// in the order they were asked for.
void whenFramed(QWidget* window, std::function<void()> then);

// Centres the window at its first showing only, its frame once the window manager has put one
// round it; later showings keep where it was left.
class FirstShowCentring : public QObject {
public:
    enum Over { Screen, Parent };
    explicit FirstShowCentring(QWidget* window, Over over = Screen);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre(QWidget* window) const;
    Over over_;
    bool done_ = false;
};

// Lets Enter (main or keypad) press the push button that holds the focus, as Space does, while
// no button is a default one.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
void makeEnterPressButtons(QWidget* form);

// Accepts only text that Windows-1251 can hold.
class Win1251Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Calls `handler` with each key typed into `target` as the Windows-1251 character it types,
// 13 for Enter; a handler that sets the character to 0 consumes the key. Keys that type no
// such character go to the target unseen.
void onKeyPress(QWidget* target, std::function<void(char&)> handler);

// Empties a password field after writing over its text where the field keeps it: a plain
// clear() would leave the characters in the memory it frees. What the toolkit copied on the
// way in (each key's event, the shorter buffers the field outgrew) is out of reach.
void wipeField(QLineEdit* edit);

// Runs the window's onShow() each time the program shows it; a show that comes from the window
// system (spontaneous) is none.
template <class Window> class ShowHandler : public Window {
public:
    using Window::Window;
    virtual void onShow() {}

protected:
    void showEvent(QShowEvent* event) override {
        Window::showEvent(event);
        if (!event->spontaneous())
            onShow();
    }
};

// The program's modal dialog windows. A form lays out its controls with ui_->setupUi(this) and
// then calls setUpForm. Esc closes nothing: they end only through their own buttons or the
// close button of the title bar.
class FixedDialog : public ShowHandler<QDialog> {
    Q_OBJECT
public:
    explicit FixedDialog(QWidget* parent = nullptr);

protected:
    // The windows' font; a frame that cannot be resized, with only a close button, round the
    // client area the form's .ui gives; centring on the screen at the first showing; Enter on
    // a focused button.
    void setUpForm();

    void keyPressEvent(QKeyEvent* event) override;
};
