#pragma once

// Compares two canvas rectangles field by field, naming the case on a mismatch.

#include "core/geometry/BoxModel.h"

#include <gtest/gtest.h>

namespace orvane::testing {

inline void expectRect(const geometry::CanvasRect& got, const geometry::CanvasRect& want, const char* name = "") {
    EXPECT_NEAR(got.left, want.left, 1e-9) << name;
    EXPECT_NEAR(got.top, want.top, 1e-9) << name;
    EXPECT_NEAR(got.width, want.width, 1e-9) << name;
    EXPECT_NEAR(got.height, want.height, 1e-9) << name;
}

}  // namespace orvane::testing
