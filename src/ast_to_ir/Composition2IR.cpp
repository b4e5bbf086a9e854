#include "Composition2IR.h"

#include "diagnostics/Exceptions.h"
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

bool Composition2IR::Compile(AST::Composition&& composition, IR::Index index) {
    const bool compiled = CompileFrom(composition, index);
    composition.Statements.clear();
    return compiled;
}

namespace {

// A part of a source that is given up, to be moved from, or of one that is kept, to be copied.
template <typename T> decltype(auto) Given(T& part) {
    if constexpr (std::is_const_v<T>) {
        return static_cast<const T&>(part);
    } else {
        return std::move(part);
    }
}

} // namespace

// A composition can hold millions of commands and tracks: where it is given up, each command
// is moved into its statement rather than copied, so that its arguments are held once, and
// each track list is given up once it is converted.
template <typename Source> bool Composition2IR::CompileFrom(Source& composition, IR::Index index) {
    constexpr bool take = !std::is_const_v<Source>;
    return RunGuarded(
        [&] {
            std::vector<IR::CompositionStatement> statements;
            statements.reserve(composition.Statements.size());
            for (auto& statement : composition.Statements) {
                if (auto* command = std::get_if<0>(&statement)) {
                    statements.emplace_back(std::in_place_index<1>, Given(*command));
                } else {
                    auto& list = std::get<1>(statement);
                    statements.emplace_back(std::in_place_index<0>, CompileTrackList(list));
                    if constexpr (take) {
                        list.Tracks.clear();
                    }
                }
            }
            auto& target = Module.Compositions[index];
            target.Attributes = Given(composition.Attributes);
            target.Statements = std::move(statements);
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

IR::TrackList Composition2IR::CompileTrackList(const AST::TrackListBlock& block) const {
    IR::TrackList list{block.Attributes, {}};
    list.Tracks.reserve(block.Tracks.size());
    for (const auto& track : block.Tracks) {
        list.Tracks.push_back(CompileTrack(track));
    }
    return list;
}

IR::Track Composition2IR::CompileTrack(const AST::TrackBlock& block) const {
    if (block.TrackNumber >= IR::SourceTrackCount) {
        throw Exceptions::MessageException(
            {MessageKind::Error,
             MessageID::TrackNumberOutOfRange,
             Module.Name,
             block.Location,
             {std::to_string(block.TrackNumber), std::to_string(IR::SourceTrackCount)}});
    }
    IR::Track track{block.Attributes, block.TrackNumber, {}};
    track.Items.Reserve(block.Items.size());
    for (const auto& item : block.Items) {
        track.Items.push_back(CompileTrackItem(item));
    }
    return track;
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
    return IR::TrackItem{item.Attributes, *found};
}

} // namespace TONARC::AST2IR
