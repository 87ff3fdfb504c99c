// The editor's rooms as their #include lines draw them: between two folders the includes
// go one way only, and no two classes include each other, directly or round a longer loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Graph = std::map<std::string, std::set<std::string>>;

// Every file under editor/ as the class it belongs to (its path without .h or .cpp), with
// the editor classes it includes.
Graph classIncludes(const fs::path& root) {
    const std::regex include(R"re(^\s*#\s*include\s*"(editor/[^"]+)\.h")re");
    Graph graph;
    for (const auto& entry : fs::recursive_directory_iterator(root / "editor")) {
        const fs::path ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string self = fs::relative(entry.path(), root).replace_extension().generic_string();
        std::set<std::string>& used = graph[self];
        std::ifstream in(entry.path());
        std::smatch match;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, match, include) && match[1] != self) used.insert(match[1]);
    }
    return graph;
}

// The room of a class: its folder under editor/ (ui/canvas and ui/inspector are ui's).
std::string roomOf(const std::string& cls) {
    const std::size_t start = std::string("editor/").size();
    return cls.substr(start, cls.find('/', start) - start);
}

Graph roomIncludes(const Graph& classes) {
    Graph rooms;
    for (const auto& [cls, used] : classes)
        for (const std::string& other : used)
            if (roomOf(other) != roomOf(cls)) rooms[roomOf(cls)].insert(roomOf(other));
    return rooms;
}

// One loop of the graph written out as "a -> b -> a"; empty when there is none.
std::string findLoop(const Graph& graph) {
    std::map<std::string, int> state;  // 1 on the current path, 2 done
    std::vector<std::string> path;
    std::string loop;
    std::function<void(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        if (auto it = graph.find(node); it != graph.end())
            for (const std::string& next : it->second) {
                if (!loop.empty()) break;
                if (state[next] == 1) {
                    auto from = std::find(path.begin(), path.end(), next);
                    for (; from != path.end(); ++from) loop += *from + " -> ";
                    loop += next;
                } else if (state[next] == 0) {
                    visit(next);
                }
            }
        path.pop_back();
        state[node] = 2;
    };
    for (const auto& entry : graph)
        if (loop.empty() && state[entry.first] == 0) visit(entry.first);
    return loop;
}

TEST(RoomIncludes, RoomsAndClassesIncludeEachOtherOneWayOnly) {
    const Graph classes = classIncludes(ORVANE_SOURCE_DIR);
    ASSERT_TRUE(classes.contains("editor/presets/PresetPanel")) << "the editor's sources are under " ORVANE_SOURCE_DIR;
    const Graph rooms = roomIncludes(classes);
    EXPECT_EQ(findLoop(rooms), "") << "two rooms include each other";
    EXPECT_EQ(findLoop(classes), "") << "two classes include each other";
    // The preset panel uses the shared widgets; the shared widgets use no room of the editor.
    EXPECT_FALSE(rooms.contains("widgets")) << "the shared widgets include another room";
    EXPECT_TRUE(rooms.at("presets").contains("widgets"));
}

}  // namespace
