#include "common/Sound.h"

#include "common/MessageBox.h"

#include <QApplication>

#ifdef ZORVEL_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace {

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

// One context for the program's life; nullptr when the library cannot be set up.
ca_context* context() {
    static ca_context* ctx = [] {
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS)
            return static_cast<ca_context*>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Zorvel", CA_PROP_APPLICATION_ID,
                                "zorvel", nullptr);
        return c;
    }();
    return ctx;
}
#endif

} // namespace

void PlaySound(Sound sound) {
    MessageSeam::recordSound(sound);
    if (MessageSeam::active() || qEnvironmentVariableIsSet("ZORVEL_SILENT"))
        return;
#ifdef ZORVEL_HAVE_CANBERRA
    if (ca_context* c = context()) {
        if (ca_context_play(c, 0, CA_PROP_EVENT_ID, eventId(sound), nullptr) == CA_SUCCESS)
            return;
    }
#endif
    QApplication::beep();
}
