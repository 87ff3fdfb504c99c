#pragma once

// The measurements of the window content for a given content width.

namespace orvane::ui {

inline constexpr int kMinimumContentWidth = 768;
inline constexpr int kNarrowLimit = 1300;  // this wide or less: two columns
inline constexpr int kWorkspaceMaxWidth = 1680;

struct FrameMetrics {
    bool narrow = false;
    int margin = 28;
    int columnGap = 18;
    int leftColumn = 315;
    int rightColumn = 315;  // 0: the preset panel joins the middle column
    int middleGap = 18;
    int inspectorMargin = 18;
    int inspectorRightMargin = 20;
    int inspectorGap = 12;
};

FrameMetrics frameMetricsFor(int contentWidth);

}  // namespace orvane::ui
