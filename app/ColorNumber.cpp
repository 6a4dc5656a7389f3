#include "app/ColorNumber.h"

#include <QPalette>
#include <array>

namespace {

struct SchemeEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The classic scheme indices, each on the palette colour that plays its part here.
constexpr QPalette::ColorGroup kActive = QPalette::Active;
constexpr QPalette::ColorGroup kInactive = QPalette::Inactive;
constexpr QPalette::ColorGroup kDisabled = QPalette::Disabled;
constexpr std::array<SchemeEntry, 31> kScheme{{
    {kActive, QPalette::Button},            // 0 scroll bar
    {kActive, QPalette::Window},            // 1 desktop
    {kActive, QPalette::Highlight},         // 2 active caption
    {kInactive, QPalette::Highlight},       // 3 inactive caption
    {kActive, QPalette::Window},            // 4 menu
    {kActive, QPalette::Base},              // 5 window
    {kActive, QPalette::Shadow},            // 6 window frame
    {kActive, QPalette::WindowText},        // 7 menu text
    {kActive, QPalette::Text},              // 8 window text
    {kActive, QPalette::HighlightedText},   // 9 caption text
    {kActive, QPalette::Window},            // 10 active border
    {kInactive, QPalette::Window},          // 11 inactive border
    {kActive, QPalette::Dark},              // 12 application workspace
    {kActive, QPalette::Highlight},         // 13 highlight
    {kActive, QPalette::HighlightedText},   // 14 highlighted text
    {kActive, QPalette::Button},            // 15 button face
    {kActive, QPalette::Dark},              // 16 button shadow
    {kDisabled, QPalette::Text},            // 17 grey text
    {kActive, QPalette::ButtonText},        // 18 button text
    {kInactive, QPalette::HighlightedText}, // 19 inactive caption text
    {kActive, QPalette::Light},             // 20 button highlight
    {kActive, QPalette::Shadow},            // 21 3-D dark shadow
    {kActive, QPalette::Midlight},          // 22 3-D light
    {kActive, QPalette::ToolTipText},       // 23 tooltip text
    {kActive, QPalette::ToolTipBase},       // 24 tooltip background
    {kActive, QPalette::NoRole},            // 25 not used by the scheme
    {kActive, QPalette::Link},              // 26 hot-tracked item
    {kActive, QPalette::Highlight},         // 27 active caption gradient
    {kInactive, QPalette::Highlight},       // 28 inactive caption gradient
    {kActive, QPalette::Highlight},         // 29 menu highlight
    {kActive, QPalette::Window},            // 30 menu bar
}};

} // namespace

QColor resolveColorNumber(int32_t number, const QPalette& palette) {
    const uint32_t bits = static_cast<uint32_t>(number);
    if (isSchemeColorNumber(number)) {
        const uint32_t index = bits & 0x7fffffffu;
        if (index >= kScheme.size() || kScheme[index].role == QPalette::NoRole)
            return QColor(Qt::black);
        return palette.color(kScheme[index].group, kScheme[index].role);
    }
    return QColor(int(bits & 0xff), int((bits >> 8) & 0xff), int((bits >> 16) & 0xff));
}

int32_t explicitColorNumber(const QColor& color) {
    const QColor rgb = color.toRgb();
    return rgb.red() + 256 * rgb.green() + 65536 * rgb.blue();
}
