#pragma once

// The machine-readable forms of `info` and `estimate`: one JSON object each, numbers plain
// (no digit grouping), keys as --help and the manual page list them.

#include "common/TextMeasure.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// What `info` tells of a carrier that anyone can read, without a password.
struct CarrierFacts {
    QString kind;              // sealed_text, sealed_file, plain_file, newer, damaged; empty: none
    int64_t payloadBytes = -1; // -1 where unknown
    int64_t keyPasses = -1;    // the key derivation's costs, sealed kinds only
    int64_t keyMemoryKiB = -1;
    bool opens = false; // its costs are within what this build spends
};

struct PictureFacts {
    QString file; // as given: a name that is no UTF-8 keeps its bytes (common/FileName.h)
    int64_t size = 0;
    bool record = false;
    int depth = 0; // the record's, where there is one
    QString kind;
    QString effect;
    bool asksFirst = false;                // a hide would spoil the picture and asks first
    std::array<int64_t, 8> charsAtDepth{}; // [0] for 1 bit a byte
    int passwordUpTo = 0;                  // the password length the figures allow for
    CarrierFacts carrier;
    int64_t copySize = 0; // the BMP that --to would write of its pixels; 0: none is written
};

struct TextFacts {
    TextCounts counts;
    std::array<int64_t, 8> sizeOverAtDepth{}; // the picture size to exceed, [0] for 1 bit
    int passwordUpTo = 0;
};

// The name as JSON can hold it: "file" shows each byte that is no UTF-8 as \xHH (as the
// messages do), and "file_base64" holds the exact bytes.
QByteArray pictureJson(const PictureFacts& facts);
QByteArray textJson(const TextFacts& facts);
