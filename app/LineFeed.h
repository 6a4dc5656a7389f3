#pragma once

// Lines handed to the text area while they are read, by an extraction and by the opening of a
// text file alike: gathered, and at each pump handed over in one piece (one edit, one layout),
// with the progress window shown and the stop request looked at. A pump is due once reading and
// handing over together have filled the interval, so the window answers within 50 ms while the
// fixed cost of a pump (a repaint) does not dominate a long text.

#include "app/ExtractionStop.h"
#include "app/FlowHost.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <functional>

class LineFeed {
public:
    LineFeed(FlowHost& host, const ExtractionStop& stop) : host_(host), stop_(stop) {}
    void add(const QByteArray& line) {
        pending_.append(line);
        pendingBytes_ += line.size() + 1;
    }
    // Hands the lines over and pumps when due; false once a stop has been requested.
    bool pumpWhenDue() { return !clock_.dueWith(addNsPerByte_ * double(pendingBytes_)) || pump(); }
    // Hands over what is left and pumps; false once a stop has been requested.
    bool finish() { return pump(); }

private:
    bool pump();

    FlowHost& host_;
    const ExtractionStop& stop_;
    PumpClock clock_;
    QList<QByteArray> pending_;
    qsizetype pendingBytes_ = 0;
    // What it costs the text area to take a byte, learnt at each hand-over: lines are read
    // many times faster than they are laid out.
    double addNsPerByte_ = 100;
};
