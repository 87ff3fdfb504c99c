/*
 * Checks how presetFileName turns a preset's name into a .json file name, with "preset" standing
 * in when no usable character is left.
 */
#include "core/records/PresetFileName.h"

#include <gtest/gtest.h>

namespace orvane::records {
namespace {

TEST(PresetFileName, FoldsEveryRunOfOtherCharactersIntoOneDash) {
    // An accented letter is two UTF-8 bytes, neither of them kept. The first one and the dash
    // after it form a single run of three bytes, hence caf-cr-me.
    struct Case {
        const char* name;
        const char* given;
        const char* file;
    } cases[] = {
        {"time", "Captured 14:03:27", "Captured-14-03-27.json"},
        {"blanks at both ends, brackets", "  Wide shot (2)  ", "Wide-shot-2.json"},
        {"accented letters, one dash per run", "caf\xc3\xa9-cr\xc3\xa8me", "caf-cr-me.json"},
        {"nothing left", "***", "preset.json"},
        {"empty", "", "preset.json"},
        {"case kept", "AbC9", "AbC9.json"},
        {"only one dash taken off each end", "a", "a.json"},
        {"a lone dash", "-", "preset.json"},
    };
    for (const Case& c : cases) EXPECT_EQ(presetFileName(c.given), c.file) << c.name;
}

}  // namespace
}  // namespace orvane::records
