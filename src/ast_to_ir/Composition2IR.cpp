/*
 * Converts one composition of the syntax tree into its IR form and stores it at a given index of
 * the module. Statements are taken in source order: commands go through IR::AddCommand, while
 * track lists are walked down to their items, whose phrase names are resolved to block indexes.
 * The phrases must therefore be in the module's BlockNameMap before a track that plays them is
 * converted. Faults in a track are thrown as MessageExceptions from inside RunGuarded.
 */
#include "Composition2IR.h"

#include "diagnostics/Exceptions.h"
#include "ir/Commands.h"
#include "ir/Limits.h"

#include <string>
#include <type_traits>
#include <utility>

namespace TONARC::AST2IR {

using Message::MessageID;
using Message::MessageKind;

Composition2IR::Composition2IR(Message::MessageCallback callback, IR::Module& module)
    : CompilerBase(std::move(callback)), Module(module) {}

// A statement is a command or a track list; another kind must be handled here.
static_assert(std::variant_size_v<AST::CompositionStatement> == 2);

bool Composition2IR::Compile(const AST::Composition& composition, IR::Index index) {
    return CompileFrom(composition, index);
}

// Inside the function the parameter is a non-const lvalue, so CompileFrom is instantiated with a
// non-const Source and may take the tree apart. The statements are dropped whether or not the
// conversion succeeded.
bool Composition2IR::Compile(AST::Composition&& composition, IR::Index index) {
    const bool compiled = CompileFrom(composition, index);
    composition.Statements.clear();
    return compiled;
}

namespace {

// A part of a source that is given up, to be moved from, or of one that is kept, to be copied.
template <typename T> decltype(auto) Given(T& part) {
    // T is deduced as const when the source is const; the caller's assignment then copies, and
    // otherwise it moves.
    if constexpr (std::is_const_v<T>) {
        return static_cast<const T&>(part);
    } else {
        return std::move(part);
    }
}

} // namespace

// A composition can hold millions of commands and tracks: where it is given up, each track
// list is given up once it is converted.
template <typename Source> bool Composition2IR::CompileFrom(Source& composition, IR::Index index) {
    constexpr bool take = !std::is_const_v<Source>;
    return RunGuarded(
        [&] {
            // Built apart and stored only after the last statement, so an exception on the way
            // leaves the entry at index as it was.
            IR::Composition target;
            for (auto& statement : composition.Statements) {
                if (auto* command = std::get_if<0>(&statement)) {
                    IR::AddCommand(Module, target, *command);
                } else {
                    auto& list = std::get<1>(statement);
                    CompileTrackList(list, IR::AddTrackList(target, list.Attributes));
                    if constexpr (take) {
                        // Frees the syntax tree's tracks before the next list is converted, so
                        // that both forms of the whole composition are not held at once.
                        list.Tracks.clear();
                    }
                }
            }
            target.Attributes = Given(composition.Attributes);
            // The entry must already exist, since indexing does not create it.
            Module.Compositions[index] = std::move(target);
            return !HasErrors();
        },
        [&](const std::string& what) -> Message::MessageItem {
            return {MessageKind::FatalError,
                    MessageID::InternalCompilerErrorInComposition2IR,
                    Module.Name,
                    composition.Location,
                    {composition.Name, what}};
        });
}

void Composition2IR::CompileTrackList(const AST::TrackListBlock& block, IR::TrackList& list) const {
    for (const auto& track : block.Tracks) {
        CompileTrack(track, list);
    }
}

void Composition2IR::CompileTrack(const AST::TrackBlock& block, IR::TrackList& list) const {
    // Numbers count from 0, so the count itself is already out of range: were it 16, track 15
    // would pass and 16 would throw.
    if (block.TrackNumber >= IR::SourceTrackCount) {
        throw Exceptions::MessageException(
            {MessageKind::Error,
             MessageID::TrackNumberOutOfRange,
             Module.Name,
             block.Location,
             {std::to_string(block.TrackNumber), std::to_string(IR::SourceTrackCount)}});
    }
    IR::Track& track = list.Tracks.emplace_back();
    track.Number = block.TrackNumber;
    list.SetAttributes(track, block.Attributes);
    track.Items.Reserve(block.Items.size());
    for (const auto& item : block.Items) {
        if (!item.Attributes.empty()) {
            // Attributes are kept in the list under the track and the item's position, not in the
            // item. The position is the size before push_back, so this must come first: the third
            // item gets position 2.
            list.SetAttributes(track, static_cast<std::uint32_t>(track.Items.size()),
                               item.Attributes);
        }
        track.Items.push_back(CompileTrackItem(item));
    }
}

IR::TrackItem Composition2IR::CompileTrackItem(const AST::TrackItem& item) const {
    const IR::Index* found = Module.BlockNameMap.Find(item.PhraseName);
    if (found == nullptr) {
        throw Exceptions::MessageException({MessageKind::Error,
                                            MessageID::NoSuchPhrase,
                                            Module.Name,
                                            item.Location,
                                            {item.PhraseName}});
    }
    // The item keeps only the block's index, not the phrase name, so blocks must not change
    // position afterwards.
    return IR::TrackItem{static_cast<std::uint32_t>(*found)};
}

} // namespace TONARC::AST2IR
