#pragma once

// A message box as a test sees it: the sound played just before it, its kind, its buttons, its
// text and its caption. Boxes compare whole, and QCOMPARE of two lists of them names the
// first one that differs, written out.

#include "common/MessageKinds.h"

#include <QList>
#include <QMetaType>
#include <QString>

// No sound came just before the box.
inline constexpr Sound kNoSound = static_cast<Sound>(-1);

struct Box {
    Sound sound = kNoSound;
    MsgKind kind = MsgKind::Information;
    MsgButtons buttons = MsgButtons::Ok;
    QString text = {};
    QString caption = {}; // empty where nothing shows one (a message through a host)

    bool operator==(const Box&) const = default;
};

using Boxes = QList<Box>;

// Written out as: Error box, Ok, after the Warning sound, "Зорвел": "Ошибка записи ...".
char* toString(const Box& box);

Q_DECLARE_METATYPE(Box)
