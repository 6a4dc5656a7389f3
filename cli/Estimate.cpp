/*
 * Reads a text, counts it and prints the picture size it needs at each depth, as JSON or as a
 * table. Both outputs share the counts and one character total, which sealing changes.
 */
#include "cli/Estimate.h"

#include "cli/CliWords.h"
#include "cli/CommandSteps.h"
#include "cli/JsonReport.h"
#include "cli/Output.h"
#include "codec/Capacity.h"
#include "codec/SealedRecord.h"
#include "codec/texts/Texts.h"
#include "common/Estimate.h"

int estimate(const EstimateInputs& in) {
    TextInput text;
    // A nonzero code ends the run before anything is printed.
    if (const int code = readText(in.text, in.encoding, false, &text))
        return code;
    const TextCounts& c = text.counts;
    // Sealed, the record holds the carrier's characters instead.
    const int64_t chars = in.sealed ? sealedTotalChars(c.total, c.lines) : c.total;
    if (in.json) {
        TextFacts facts;
        facts.counts = c;
        // Depths run from 1 to 8 and the array from 0, so depth 1 is at index 0. The sizes follow
        // `chars`, while the counts stay the plain text's.
        for (int r = 1; r <= 8; ++r)
            facts.sizeOverAtDepth[r - 1] = neededPictureSize(chars, r);
        facts.passwordUpTo = kEstimatePassword;
        return printText(QString::fromUtf8(textJson(facts)));
    }
    QString out;
    out += CliWords::printableLine(groupDigits(c.printable));
    out += CliWords::controlLine(groupDigits(c.control));
    out += CliWords::totalLine(groupDigits(c.total));
    out += CliWords::linesLine(groupDigits(c.lines));
    if (in.sealed)
        out += CliWords::sealedCharsLine(groupDigits(chars));
    out += Texts::depthHeading() + QLatin1Char('\t') + Texts::sizeHeading() + QLatin1Char('\n');
    // The ">" marks each size as a bound to exceed.
    for (int r = 1; r <= 8; ++r)
        out += QStringLiteral("%1 (%2)\t>%3\n")
                   .arg(Texts::depthName(r))
                   .arg(r)
                   .arg(groupDigits(neededPictureSize(chars, r)));
    return printText(out);
}
