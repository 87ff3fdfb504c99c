/*
 * Turns the switcher's inputs into drop-down entries and box labels. For a drop-down, a full list,
 * fixed or built from the inputs, is narrowed by sourceChoices to one use. Labels go through a
 * separate map of short names, so a box and a drop-down can name one source differently.
 */
#include "editor/link/SwitcherSources.h"

#include <algorithm>

namespace orvane::link {

namespace {
QString inputName(int id) { return QStringLiteral("Input %1").arg(id); }
}  // namespace

std::vector<SourceEntry> initialSourceList() {
    std::vector<SourceEntry> list{{0, QStringLiteral("Black")}};
    for (int id = 1; id <= 20; ++id) list.push_back({id, inputName(id)});
    return list;
}

std::vector<SourceEntry> sourceListFromInputs(const std::vector<SwitcherInput>& inputs) {
    std::vector<SwitcherInput> sorted;
    // Input 0 is dropped, as the fixed Black entry below already holds that id.
    for (const SwitcherInput& input : inputs)
        if (input.id != 0) sorted.push_back(input);
    // Stable, so inputs sharing an id stay in the order they came; none is removed.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SwitcherInput& a, const SwitcherInput& b) { return a.id < b.id; });
    std::vector<SourceEntry> list{{0, QStringLiteral("Black")}};
    for (const SwitcherInput& input : sorted) {
        const QString name = !input.longName.isEmpty()    ? input.longName
                             : !input.shortName.isEmpty() ? input.shortName
                                                          : inputName(input.id);
        list.push_back({input.id, name, input.inSuperSourceBox, input.asSuperSourceArt});
    }
    return list;
}

std::vector<SourceChoice> sourceChoices(const std::vector<SourceEntry>& list, SourceUse use, int current) {
    std::vector<SourceChoice> choices;
    for (const SourceEntry& s : list) {
        const bool allowed = use == SourceUse::Box ? s.inSuperSourceBox : s.asSuperSourceArt;
        // With current 7, a refused 7 stays and a refused 8 is skipped; a current missing from
        // list adds nothing.
        if (!allowed && s.id != current) continue;
        QString text = QStringLiteral("%1 \u00b7 %2").arg(s.id).arg(s.name);
        if (!allowed) text += use == SourceUse::Box ? QStringLiteral(" (not allowed in a box)") : QStringLiteral(" (not allowed as art)");
        choices.push_back({s.id, text, !allowed});
    }
    return choices;
}

QMap<int, QString> shortNamesFromInputs(const std::vector<SwitcherInput>& inputs) {
    QMap<int, QString> names;
    // Input 0 is kept here; for a repeated id the last name wins.
    for (const SwitcherInput& input : inputs) names[input.id] = input.shortName;
    return names;
}

QString sourceLabel(const QMap<int, QString>& shortNames, int source) {
    // An id not in the map gives an empty string, so it falls back like an empty short name.
    const QString shortName = shortNames.value(source);
    if (!shortName.isEmpty()) return shortName;
    if (source == 0) return QStringLiteral("BLACK");
    return QStringLiteral("IN %1").arg(source);
}

}  // namespace orvane::link
