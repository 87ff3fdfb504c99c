/*
 * Drives a PresetList on its own and checks the rows it holds along with the Qt model signals it
 * sends. In the signal test the spies are connected before the first change and never cleared, so
 * each count covers all steps up to that point.
 */
#include "editor/link/PresetList.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace orvane::link {
namespace {

PresetList::Row row(const char* id, const char* name) {
    PresetList::Row r;
    r.id = id;
    r.name = name;
    return r;
}

std::vector<std::string> names(const PresetList& list) {
    std::vector<std::string> out;
    for (const auto& r : list.rows()) out.push_back(r.name);
    return out;
}

// Views keep their place only when every change arrives as the narrowest model signal.
TEST(PresetList, EachChangeIsAnnouncedAsTheRowsItTouches) {
    PresetList list;
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);

    list.replaceAll(std::vector{row("a", "A"), row("b", "B"), row("a", "A again")});
    // The same rows again, in new objects: the list has to compare contents to stay silent.
    list.replaceAll(std::vector{row("a", "A"), row("b", "B"), row("a", "A again")});
    EXPECT_EQ(reset.count(), 1) << "an unchanged list is no reset";

    list.prepend(row("c", "C"));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);

    EXPECT_TRUE(list.replace(row("b", "B renamed")));
    ASSERT_EQ(changed.count(), 1);
    // C went in at the front, so the rows are C, A, B, A again, and b is at 2.
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 2);
    EXPECT_FALSE(list.replace(row("zz", "none")));

    list.remove("a");
    // The two rows, 1 and 3, are not adjacent, so one signal cannot cover both.
    EXPECT_EQ(removed.count(), 2) << "every row with the id goes";
    EXPECT_EQ(names(list), (std::vector<std::string>{"C", "B renamed"}));
    EXPECT_EQ(list.data(list.index(1), Qt::DisplayRole).toString(), QStringLiteral("B renamed"));
    EXPECT_EQ(list.data(list.index(1), PresetList::IdRole).toString(), QStringLiteral("b"));
}

TEST(PresetList, ASummaryArrayReplacesTheWholeList) {
    PresetList list;
    list.prepend(row("old", "Old"));
    // The second entry has no id and gives no row, hence a size of 1.
    list.replaceAll(nlohmann::ordered_json::parse(R"([{"id":"p1","name":"One","boxes":[{"id":0,"enabled":true}]},
        {"name":"no id"}])"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).id, "p1");
    EXPECT_EQ(list.at(0).boxCount, 1);
    EXPECT_EQ(list.indexOf("p1"), 0);
    EXPECT_EQ(list.indexOf("old"), -1);
}

}  // namespace
}  // namespace orvane::link
