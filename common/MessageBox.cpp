#include "common/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <deque>
#include <functional>

namespace {

struct SeamState {
    bool active = false;
    std::deque<MsgResult> answers;
    QList<MessageSeam::Event> events;
    std::function<MsgResult(const MessageSeam::Event&)> onBox;
};

SeamState& seam() {
    static SeamState s;
    return s;
}

MsgResult defaultAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCopy:
        return MsgResult::No;
    case MsgButtons::YesNoCancel:
        break;
    }
    return MsgResult::Cancel;
}

QMessageBox::Icon iconOf(MsgKind kind) {
    switch (kind) {
    case MsgKind::Warning:
        return QMessageBox::Warning;
    case MsgKind::Error:
        return QMessageBox::Critical;
    case MsgKind::Information:
        return QMessageBox::Information;
    case MsgKind::Confirmation:
        break;
    }
    return QMessageBox::Question;
}

} // namespace

QString messageCaption(MsgKind kind) {
    switch (kind) {
    case MsgKind::Warning:
        return QStringLiteral("Warning");
    case MsgKind::Error:
        return QStringLiteral("Error");
    case MsgKind::Information:
        return QStringLiteral("Information");
    case MsgKind::Confirmation:
        break;
    }
    return QStringLiteral("Confirm");
}

MsgResult showMessageBox(MsgKind kind, MsgButtons buttons, const QString& text,
                         const QString& caption) {
    const QString title = caption.isEmpty() ? messageCaption(kind) : caption;
    SeamState& s = seam();
    if (s.active) {
        MessageSeam::Event e{MessageSeam::Event::BoxShown, Sound::Beep, kind, buttons, text, title};
        s.events.append(e);
        if (s.onBox)
            return s.onBox(e);
        if (s.answers.empty())
            return defaultAnswer(buttons);
        const MsgResult r = s.answers.front();
        s.answers.pop_front();
        return r;
    }

    QString shown = text;
    shown.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    QMessageBox box(iconOf(kind), title, shown, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* ok = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* copy = nullptr;
    switch (buttons) {
    case MsgButtons::Ok:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        break;
    case MsgButtons::YesNoCancel:
        yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(cancel);
        break;
    case MsgButtons::YesNo:
        yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        break;
    case MsgButtons::YesNoCopy:
        yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        copy = box.addButton(QCoreApplication::translate("MessageBox", "В &копию BMP..."),
                             QMessageBox::ActionRole);
        // The answer that harms nothing is the one a stray Enter gives.
        box.setDefaultButton(copy);
        box.setEscapeButton(no);
        break;
    }
    box.exec();
    const QAbstractButton* pressed = box.clickedButton();
    if (pressed == nullptr)
        return MsgResult::Closed;
    if (pressed == ok)
        return MsgResult::Ok;
    if (pressed == yes)
        return MsgResult::Yes;
    if (pressed == no)
        return MsgResult::No;
    if (pressed == cancel)
        return MsgResult::Cancel;
    if (pressed == copy)
        return MsgResult::Copy;
    return MsgResult::Closed;
}

// No caption is passed on, so the box is titled by its kind.
MsgResult message(Sound sound, MsgKind kind, MsgButtons buttons, const QString& text) {
    playSound(sound);
    return showMessageBox(kind, buttons, text);
}

namespace MessageSeam {

void enable() {
    SeamState& s = seam();
    // Drops answers, events and the handler left by an earlier use.
    s = SeamState{};
    s.active = true;
}

// Also switches the seam off, since a fresh state is inactive; recorded events must be taken
// before this.
void clear() {
    seam() = SeamState{};
}

bool active() {
    return seam().active;
}

void queue(MsgResult answer) {
    seam().answers.push_back(answer);
}

void setOnBox(std::function<MsgResult(const Event&)> handler) {
    seam().onBox = std::move(handler);
}

QList<Event> events() {
    return seam().events;
}

QList<Event> takeEvents() {
    return std::exchange(seam().events, {});
}

QList<Event> takeBoxes() {
    QList<Event> boxes;
    // The exchange empties the record at once, so sounds are discarded along with the boxes taken.
    for (const Event& e : std::exchange(seam().events, {}))
        if (e.type == Event::BoxShown)
            boxes.append(e);
    return boxes;
}

void recordSound(Sound sound) {
    SeamState& s = seam();
    // Kind and buttons are only fillers in a sound event; with the seam off nothing is kept.
    if (s.active)
        s.events.append(
            Event{Event::SoundPlayed, sound, MsgKind::Information, MsgButtons::Ok, {}, {}});
}

} // namespace MessageSeam
