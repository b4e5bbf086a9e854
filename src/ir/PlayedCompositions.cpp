/*
 * Follows inserts from the entry with a stack: reach() marks a composition and stacks it, and the
 * loop scans the statements of each one taken off for further names. Marking comes before
 * stacking, so a composition is scanned at most once and a ring of inserts still ends.
 */
#include "PlayedCompositions.h"

namespace TONARC::IR {

std::vector<bool> PlayedCompositions(const Module& module, std::string_view entry) {
    std::vector<bool> played(module.Compositions.size(), false);
    std::vector<std::uint64_t> pending;
    const auto reach = [&](std::string_view name) {
        const std::uint64_t* found = module.CompositionNameMap.Find(name);
        if (found != nullptr && *found < played.size() && !played[*found]) {
            played[*found] = true;
            pending.push_back(*found);
        }
    };
    reach(entry);
    // Statement names are numbers, compared with this one; if the texts lack it, the loop is
    // skipped.
    const std::uint64_t* insert = module.Texts.Find("insert");
    const auto& texts = module.Texts.GetEntries();
    while (insert != nullptr && !pending.empty()) {
        const Composition& composition = module.Compositions[pending.back()];
        pending.pop_back();
        for (auto statement = composition.Statements.begin();
             statement != composition.Statements.end(); ++statement) {
            // Next() reads whatever item follows, so a command without arguments must be passed
            // over first.
            if (statement->IsTrackList() || statement->Name != *insert ||
                statement->ArgumentCount == 0) {
                continue;
            }
            const CommandArgument argument = statement.Arguments().Next();
            if (argument.Kind == CommandArgument::Type::Text) {
                reach(texts.at(static_cast<std::uint32_t>(argument.Value)).Name());
            }
        }
    }
    return played;
}

} // namespace TONARC::IR
