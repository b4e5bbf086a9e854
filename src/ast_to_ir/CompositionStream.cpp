/*
 * Builds compositions in the module while their parts arrive, and postpones the lookups that
 * depend on phrases still to be parsed. The Begin and Add calls append to the last composition,
 * track list and track, so a part has to follow the Begin call of what encloses it. Compositions,
 * tracks and items each draw the next Ordinal, and a postponed lookup keeps its number. Finish
 * uses these numbers to choose the earliest failure, or else replaces the placeholders in the
 * items with block numbers. It calls Reset before returning, so the stream can be used again.
 */
#include "CompositionStream.h"

#include "ir/Commands.h"
#include "ir/Limits.h"

#include <string_view>
#include <utility>

namespace TONARC::AST2IR {

using Message::MessageID;
using Message::MessageKind;

namespace {

// An item whose phrase is not known yet holds the number of its name with this bit set until
// Finish gives it its block.
constexpr std::uint32_t Waiting = std::uint32_t{1} << 31;

} // namespace

CompositionStream::CompositionStream(std::optional<IR::Module>& target) : Target(target) {}

void CompositionStream::Fail(Message::MessageItem item) {
    // The failure is stamped with the current Ordinal, so a caller has to count its check before
    // failing. From here on Converting is false and later parts are skipped, so this first failure
    // is not overwritten.
    Failed = Failure{Ordinal, std::move(item)};
}

// A composition's name is checked before anything in it: against the compositions before it,
// then against the phrases, of which only those parsed so far are known.
void CompositionStream::BeginComposition(const AST::Composition& composition) {
    if (!Converting()) {
        return;
    }
    ++Ordinal;
    IR::Module& module = *Target;
    if (module.CompositionNameMap.count(composition.Name) != 0) {
        Fail({MessageKind::Error,
              MessageID::DuplicateCompositionName,
              module.Name,
              composition.Location,
              {composition.Name}});
        return;
    }
    if (module.BlockNameMap.count(composition.Name) != 0) {
        Fail({MessageKind::Error,
              MessageID::DuplicateCompositionOrPhraseName,
              module.Name,
              composition.Location,
              {composition.Name}});
        return;
    }
    module.CompositionNameMap.Add(composition.Name, module.Compositions.size());
    // Stays in step with module.Compositions: the entry's position is the composition's index, the
    // value just stored under its name, by which Finish looks the entry up.
    NamesToCheck.push_back({Ordinal, composition.Location});
    module.Compositions.emplace_back().Attributes = composition.Attributes;
}

void CompositionStream::BeginCommand(const AST::Command& command) {
    if (Converting()) {
        IR::BeginCommand(*Target, Target->Compositions.back(), command.Name, command.Location);
    }
}

void CompositionStream::AddCommandArgument(AST::Literal&& argument) {
    if (Converting()) {
        IR::AddCommandArgument(*Target, Target->Compositions.back(), argument);
    }
}

void CompositionStream::BeginTrackList(const AST::TrackListBlock& list) {
    if (Converting()) {
        IR::AddTrackList(*Target, Target->Compositions.back(), list.Attributes);
    }
}

void CompositionStream::BeginTrack(const AST::TrackBlock& track) {
    if (!Converting()) {
        return;
    }
    ++Ordinal;
    IR::Module& module = *Target;
    // Numbers start at 0, so SourceTrackCount itself is already refused.
    if (track.TrackNumber >= IR::SourceTrackCount) {
        Fail({MessageKind::Error,
              MessageID::TrackNumberOutOfRange,
              module.Name,
              track.Location,
              {std::to_string(track.TrackNumber), std::to_string(IR::SourceTrackCount)}});
        return;
    }
    IR::TrackList& list = module.Compositions.back().TrackLists.back();
    module.SetAttributes(module.AddTrack(list, track.TrackNumber), track.Attributes);
}

void CompositionStream::AddTrackItem(AST::TrackItem&& item) {
    if (!Converting()) {
        return;
    }
    ++Ordinal;
    IR::Module& module = *Target;
    std::uint32_t block = 0;
    if (const IR::Index* found = module.BlockNameMap.Find(item.PhraseName)) {
        block = static_cast<std::uint32_t>(*found);
    } else {
        // Fewer names than items, and fewer items than 2^31.
        auto index = static_cast<std::uint32_t>(FirstUnresolved.size());
        if (const std::uint64_t* waiting = UnresolvedNames.Find(item.PhraseName)) {
            index = static_cast<std::uint32_t>(*waiting);
        } else {
            // Items naming a, b and a again get the numbers 0, 1 and 0. The repeat records no new
            // position, because its check would fail later than that of the first item with the
            // name.
            FirstUnresolved.push_back({Ordinal, item.Location});
            UnresolvedNames.Add(item.PhraseName, index);
        }
        block = Waiting | index;
    }
    IR::Track& track = module.Tracks.back();
    if (!item.Attributes.empty()) {
        // Has to come before AddItem: until then ItemCount is the position of the item about to be
        // added.
        module.SetAttributes(track, track.ItemCount, item.Attributes);
    }
    module.AddItem(track, block);
}

void CompositionStream::Reset() {
    Ordinal = 0;
    Failed.reset();
    UnresolvedNames = {};
    FirstUnresolved = {};
    NamesToCheck.clear();
}

std::optional<Message::MessageItem> CompositionStream::Finish() {
    // Once the module is gone, a failure recorded earlier is dropped too.
    if (!Target) {
        Reset();
        return std::nullopt;
    }
    IR::Module& module = *Target;
    // The first failing check in the order of the whole-tree conversion: every check before a
    // failure already found has passed unless it waited for the phrases.
    std::optional<Failure> first = std::move(Failed);
    auto consider = [&first](std::uint32_t ordinal, auto&& makeItem) {
        // A composition, its track, an item naming an absent phrase and a second track with a bad
        // number take 1, 2, 3 and 4. Failed then holds 4, and the item's 3 is smaller, so its
        // message replaces the track's. A message is built only for a check that takes the lead.
        if (!first || ordinal < first->Ordinal) {
            first = Failure{ordinal, makeItem()};
        }
    };
    // Names clash rarely: the position of a clash is looked up only then.
    for (const auto& entry : module.CompositionNameMap.GetEntries()) {
        const std::string_view name = entry.Name();
        if (module.BlockNameMap.count(name) != 0) {
            const NameToCheck& check = NamesToCheck[entry.Value];
            consider(check.Ordinal, [&]() -> Message::MessageItem {
                return {MessageKind::Error,
                        MessageID::DuplicateCompositionOrPhraseName,
                        module.Name,
                        check.Location,
                        {std::string(name)}};
            });
        }
    }
    for (const auto& entry : UnresolvedNames.GetEntries()) {
        const std::string_view name = entry.Name();
        const Unresolved& unresolved = FirstUnresolved[entry.Value];
        if (module.BlockNameMap.count(name) == 0) {
            consider(unresolved.Ordinal, [&]() -> Message::MessageItem {
                return {MessageKind::Error,
                        MessageID::NoSuchPhrase,
                        module.Name,
                        unresolved.Location,
                        {std::string(name)}};
            });
        }
    }
    if (first) {
        Reset();
        return std::move(first->Item);
    }
    if (!UnresolvedNames.empty()) {
        // The entries are in the order of their numbers.
        std::vector<std::uint32_t> blocks;
        blocks.reserve(UnresolvedNames.size());
        for (const auto& entry : UnresolvedNames.GetEntries()) {
            // A name that is still absent has already led to the return above, so this lookup
            // finds its block.
            blocks.push_back(static_cast<std::uint32_t>(module.BlockNameMap.at(entry.Name())));
        }
        for (auto& item : module.TrackItems) {
            // Items resolved on arrival have the bit clear and keep their block; one holding
            // Waiting | 1 gets blocks[1].
            if ((item.BlockID & Waiting) != 0) {
                item.BlockID = blocks[item.BlockID & ~Waiting];
            }
        }
    }
    Reset();
    return std::nullopt;
}

} // namespace TONARC::AST2IR
