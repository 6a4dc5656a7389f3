#include "codec/Capacity.h"

#include "codec/Record.h"

namespace {
// Stands for the password's length plus the record's 5 fields in the depth rule, so that any
// password of up to kEstimatePassword characters is covered.
constexpr int64_t kEstimateAllowance = 80;
static_assert(kEstimateAllowance > kEstimatePassword + 5);
} // namespace

uint64_t depthRule(int64_t fileSize, int64_t passwordLength, int64_t totalChars) {
    const uint64_t need = 8u * (uint64_t(passwordLength) + uint64_t(totalChars) + 5u);
    return need / uint64_t(fileSize - Record::kFieldsOffset) + 1u;
}

int computeDepth(int64_t fileSize, int64_t passwordLength, int64_t totalChars) {
    if (fileSize <= Record::kFieldsOffset)
        return 0;
    const uint64_t depth = depthRule(fileSize, passwordLength, totalChars);
    return depth <= uint64_t(Record::kMaxDepth) ? int(depth) : 0;
}

int64_t neededPictureSize(int64_t totalChars, int depth) {
    return (totalChars + kEstimateAllowance) * 8 / depth + Record::kFieldsOffset;
}

int64_t charsThatFit(int64_t fileSize, int depth, int64_t passwordLength) {
    // Depth D or less exactly when 8 * (L + T + 5) < D * (fileSize - 94).
    if (fileSize <= Record::kFieldsOffset || depth < 1)
        return 0;
    const int64_t room = int64_t(depth) * (fileSize - Record::kFieldsOffset);
    const int64_t chars = (room - 1) / 8 - passwordLength - 5;
    return chars > 0 ? chars : 0;
}
