// Writes the show reader fuzzer's seed with the show writer itself, so that the fuzzer
// starts from the document as this program writes it: a preset with a layout, motion and
// grid, one with members of its own, and the settings.
//
// usage: show_fuzz_seed FILE

#include <fstream>
#include <iostream>

#include "core/show/Show.h"

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage, 1 that the file could not be written and 0 success, so a
    // build step can tell them apart.
    if (argc != 2) {
        std::cerr << "usage: show_fuzz_seed FILE\n";
        return 2;
    }
    using Json = nlohmann::ordered_json;
    Json boxes = Json::array();
    Json motionBoxes = Json::array();
    // The values vary with i: box 0 is enabled with source 1, x -800 and no left crop, while box 3
    // is disabled with source 4, x 799 and cropLeft 16000.
    for (int i = 0; i < 4; ++i) {
        const Json box{{"id", i},           {"enabled", i < 2},     {"source", i + 1},  {"x", -800 + 533 * i},
                       {"y", 450},          {"size", 500},          {"cropTop", 0},     {"cropRight", 0},
                       {"cropBottom", 0},   {"cropLeft", 16000 * (i % 2)}};
        boxes.push_back(box);
        // The same box serves as entry, live and exit, so the motion has its full shape without
        // describing movement. Delays run 0, 250, 500, 750.
        motionBoxes.push_back(Json{{"entry", box}, {"live", box}, {"exit", box}, {"delayMs", 250 * i},
                                   {"durationMs", 500}, {"easing", "ease-in-out-cubic"},
                                   {"sourceTransition", "cut-midpoint"}, {"cutPoint", 0.5},
                                   {"entryBehavior", "nearest-edge"}, {"exitBehavior", "nearest-corner"},
                                   {"entryScaleFromZero", false}, {"exitScaleToZero", true},
                                   {"cropAspect", {{"width", 21.33}, {"height", 9}, {"linked", false}}}});
    }
    const Json first{{"schemaVersion", 1},
                     {"id", "3f6c2a1e-0000-4000-8000-000000000001"},
                     {"name", "Two-shot"},
                     {"createdAt", "2025-01-31T14:03:27.512Z"},
                     {"updatedAt", "2025-02-01T09:00:00.000Z"},
                     {"source", {{"mode", "mock"}, {"productIdentifier", "Offline editor"}, {"apiVersion", nullptr}}},
                     {"widescreenGridSubdivisions", 12},
                     {"squareGridSubdivisions", 24},
                     {"squareGrid", false},
                     {"superSource", {{"id", 0}, {"boxes", boxes}}},
                     {"motion", {{"masterDurationMs", 1000}, {"boxes", motionBoxes}}}};
    // This preset has no motion and uses gridSubdivisions. Its name brings an accent, quotes and a
    // line break into the seed, and its note an empty array and a very small number, so the
    // writer's escapes and number forms are in the text as well.
    const Json second{{"schemaVersion", 1},
                      {"id", "3f6c2a1e-0000-4000-8000-000000000002"},
                      {"name", "Caf\u00e9 \"wide\"\n"},
                      {"gridSubdivisions", 8},
                      {"superSource", {{"id", 0}, {"boxes", boxes}}},
                      {"operatorNote", {{"tags", Json::array()}, {"tiny", 1e-7}}}};
    // Binary mode keeps line breaks as written on platforms that would otherwise translate them.
    std::ofstream out(argv[1], std::ios::binary);
    out << orvane::show::writeShow({50, "192.168.1.100"}, {first, second});
    // A failed open leaves the stream in a failed state that the write does not clear, so it ends
    // in exit code 1 too.
    return out ? 0 : 1;
}
