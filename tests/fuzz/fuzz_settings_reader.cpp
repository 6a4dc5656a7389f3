// Any settings file content, section and key through the reader, in a scratch directory made
// the current one for the call. The value is always trimmed, always a piece of the file, and
// reading leaves the settings in place: a backup left by a cut-short rewrite is put back, a stale
// one beside a complete file is dropped.
//
// Input, from the end: a byte choosing where the content lies (no file, "private.ini", only
// the backup, or both); from the front: the section, the key, then the file's content.

#include "FuzzSupport.h"
#include "common/Win1251.h"
#include "settings/PrivateIni.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Fuzz::InScratchDir scratch;
    FuzzedDataProvider in(data, size);
    const int where = in.ConsumeIntegral<uint8_t>() % 4;
    const QByteArray section = QByteArray::fromStdString(in.ConsumeRandomLengthString(64));
    const QByteArray key = QByteArray::fromStdString(in.ConsumeRandomLengthString(64));
    const QByteArray content = QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());

    Fuzz::remove(kPrivateFileName);
    Fuzz::remove(kPrivateBackupName);
    const QByteArray stale = "[STALE]\r\nSTALE=1\r\n";
    if (where == 1 || where == 3)
        Fuzz::writeFile(kPrivateFileName, content);
    if (where == 2)
        Fuzz::writeFile(kPrivateBackupName, content);
    if (where == 3)
        Fuzz::writeFile(kPrivateBackupName, stale);

    const QByteArray value = readPrivateValue(section, key);
    FUZZ_CHECK(trimText(value) == value);
    FUZZ_CHECK(!value.contains('\r') && !value.contains('\x1a'));
    FUZZ_CHECK(value.isEmpty() || content.contains(value));

    FUZZ_CHECK(!Fuzz::exists(kPrivateBackupName));
    if (where == 0) {
        FUZZ_CHECK(value.isEmpty());
        FUZZ_CHECK(!Fuzz::exists(kPrivateFileName));
    } else {
        FUZZ_CHECK(Fuzz::readFile(kPrivateFileName) == content);
    }
    return 0;
}
