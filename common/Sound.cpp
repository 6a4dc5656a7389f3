#include "common/Sound.h"

#include "common/ErrorReport.h"
#include "common/MessageBox.h"
#include "common/ProgramId.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#ifdef ZORVEL_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace {

bool silenced = false;

#ifdef ZORVEL_HAVE_CANBERRA
const char* eventId(Sound sound) {
    switch (sound) {
    case Sound::Warning:
        return "dialog-warning";
    case Sound::Question:
        return "dialog-question";
    case Sound::Information:
        return "dialog-information";
    case Sound::Beep:
        break;
    }
    return "bell";
}

// Whether ALSA has a sound card at all. Without one, its library prints a screen of errors on
// standard error at every attempt to open a device, for nothing the user can act on.
bool alsaHasCard() {
    QFile cards(QStringLiteral("/proc/asound/cards"));
    if (!cards.open(QIODevice::ReadOnly))
        return false;
    static const QRegularExpression kCard(QStringLiteral("^\\s*\\d+\\s*\\["),
                                          QRegularExpression::MultilineOption);
    return kCard.match(QString::fromLatin1(cards.readAll())).hasMatch();
}

ca_context* openWith(const char* driver) {
    ca_context* c = nullptr;
    if (ca_context_create(&c) != CA_SUCCESS)
        return nullptr;
    // The sound server lists the program under its title, and matches it to its desktop file by
    // the id.
    const QByteArray name = applicationTitle().toUtf8();
    ca_context_change_props(c, CA_PROP_APPLICATION_NAME, name.data(), CA_PROP_APPLICATION_ID,
                            kProgramId, nullptr);
    if (ca_context_set_driver(c, driver) != CA_SUCCESS || ca_context_open(c) != CA_SUCCESS) {
        ca_context_destroy(c);
        return nullptr;
    }
    return c;
}

// One context for the program's life, on the desktop's sound server or else on a sound card
// of ALSA's; nullptr when there is neither.
ca_context* context() {
    static ca_context* ctx = [] {
        ca_context* c = openWith("pulse");
        if (c == nullptr && alsaHasCard())
            c = openWith("alsa");
        return c;
    }();
    return ctx;
}
#endif

} // namespace

void playSound(Sound sound) {
    MessageSeam::recordSound(sound);
    if (MessageSeam::active() || silenced)
        return;
#ifdef ZORVEL_HAVE_CANBERRA
    if (ca_context* c = context()) {
        if (ca_context_play(c, 0, CA_PROP_EVENT_ID, eventId(sound), nullptr) == CA_SUCCESS)
            return;
    }
#endif
    QApplication::beep();
}

namespace SoundSeam {

void enable() {
    silenced = true;
}

void clear() {
    silenced = false;
}

bool active() {
    return silenced;
}

} // namespace SoundSeam
