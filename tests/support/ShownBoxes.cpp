/*
 * Drains the message seam's events and turns each box event into one record, taking its sound only
 * from the event directly before it.
 */
#include "tests/support/ShownBoxes.h"

#include "common/MessageBox.h"

Boxes takeBoxes() {
    Boxes result;
    const auto events = MessageSeam::takeEvents();
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (events[i].type != MessageSeam::Event::BoxShown)
            continue;
        const bool soundFirst = i > 0 && events[i - 1].type == MessageSeam::Event::SoundPlayed;
        result.append({soundFirst ? events[i - 1].sound : kNoSound, events[i].kind,
                       events[i].buttons, events[i].text, events[i].caption});
    }
    return result;
}
