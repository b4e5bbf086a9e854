#pragma once

#include "NoteSequenceGrammar.h"
#include "NumberConversion.h"
#include "ParserState.h"
#include "PlainNote.h"
#include "Utf8.h"
#include "ir/Limits.h"
#include "syntax_tree/AST.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace TONARC::Parser::Grammar {

// Nodes that exist only while their rule runs.
struct AttributeListNode {
    AST::AttributeList::Builder Entries;
    Message::SourceLocation Location;
};
// An attribute while its arguments are read: they are packed as they come.
struct AttributeNode {
    AST::AttributeName Name;
    AST::AttributeArgumentList::Builder Arguments;
    Message::SourceLocation Location;
};
struct ArgumentNameNode {
    std::string Text;
    Message::SourceLocation Location;
};
struct StringValueNode {
    std::string Text;
    Message::SourceLocation Location;
};

// Where a finished node goes in its parent.
// clang-format off
inline void Store(AST::Module& m, AST::Composition&& c) { m.Compositions.push_back(std::move(c)); }
inline void Store(AST::Module& m, AST::Phrase&& p)      { m.Phrases.push_back(std::move(p)); }
// The lists before a definition that is neither kind are dropped.
inline void Store(AST::Module&, AttributeListNode&&) {}
inline void Store(AST::Phrase& p, AttributeListNode&& list) { p.Block.Attributes.Append(list.Entries.Finish()); }
template <typename Node> auto Store(Node& node, AttributeListNode&& list) -> decltype(node.Attributes, void()) {
    node.Attributes.Append(list.Entries.Finish());
}
// Every entry of a bracketed list is an attribute of its own, located at the "[".
inline void Store(AttributeListNode& list, AttributeNode&& a) {
    list.Entries.Add(AST::Attribute{a.Name, a.Arguments.Finish(), list.Location});
}
inline void Store(AttributeNode& a, AST::AttributeArgument&& arg) { a.Arguments.Add(arg); }
inline void Store(AST::AttributeArgument& arg, ArgumentNameNode&& n) { arg.Name = std::move(n.Text); }
inline void Store(AST::AttributeArgument& arg, AST::Literal&& l)     { arg.Value = std::move(l); }
inline void Store(AST::Command& c, AST::Literal&& l)                 { c.Arguments.push_back(std::move(l)); }
inline void Store(AST::Literal& l, StringValueNode&& s)              { l.Value = std::move(s.Text); }
inline void Store(AST::Composition& c, AST::Command&& s)             { c.Statements.emplace_back(std::move(s)); }
inline void Store(AST::Composition& c, AST::TrackListBlock&& s)      { c.Statements.emplace_back(std::move(s)); }
inline void Store(AST::TrackListBlock& l, AST::TrackBlock&& b)       { l.Tracks.push_back(std::move(b)); }
inline void Store(AST::TrackBlock& b, AST::TrackItem&& i)            { b.Items.push_back(std::move(i)); }

inline void Store(AST::Phrase& p, AST::NoteSequenceBlock&& b)                     { p.Block.Block = std::move(b); }
inline void Store(AST::NoteSequenceBlockWithAttributes& w, AST::NoteSequenceBlock&& b) { w.Block = std::move(b); }
inline void Store(AST::NoteSequenceBlock& b, AST::NoteSequenceBlockWithAttributes&& w) {
    b.Sequences.emplace_back(std::in_place_index<1>, std::move(w));
}
inline void Store(AST::NoteSequenceBlock& b, AST::NoteSequenceStatement&& s) {
    b.Sequences.emplace_back(std::in_place_index<0>, std::move(s));
}
// In the arena its notes are in, where they are in one.
inline void Store(AST::NoteSequenceStatement& s, AST::NoteSequence&& n) {
    AST::NodeArena* arena = n.Notes.get_allocator().GetArena();
    s.NoteSequence.Emplace(std::move(n), arena);
}
// A parenthesised operand is itself the operand's sequence, not wrapped once more.
inline void Store(AST::NoteSequence& wrapper, AST::NoteSequence&& inner) { wrapper = std::move(inner); }
inline void Store(AST::NoteSequence& s, AST::ParallelNoteSequences&& p) {
    s.Notes.emplace_back(std::in_place_index<1>, std::move(p));
}
inline void Store(AST::NoteSequence& s, AST::NoteAndDuration&& n) {
    s.Notes.emplace_back(std::in_place_index<0>, std::move(n));
}
inline void Store(AST::NoteSequence& s, AST::NoteRepeatEachExpression&& r) {
    s.Notes.emplace_back(std::in_place_index<2>, std::move(r));
}
inline void Store(AST::NoteSequence& s, AST::NoteRepeatExpression&& r) {
    s.Notes.emplace_back(std::in_place_index<3>, std::move(r));
}
inline void Store(AST::ParallelNoteSequences& p, AST::NoteSequence&& s)    { p.Sequences.push_back(std::move(s)); }
inline void Store(AST::NoteRepeatEachExpression& r, AST::NoteSequence&& s) { r.Sequences.push_back(std::move(s)); }
inline void Store(AST::NoteRepeatExpression& r, AST::NoteSequence&& s)     { r.Sequences.push_back(std::move(s)); }
inline void Store(AST::NoteAndDuration& n, AST::NoteNumber&& nn) { n.Note.emplace<1>(std::move(nn)); }
inline void Store(AST::NoteAndDuration& n, AST::SimpleDuration&& d) { n.Duration.emplace(std::in_place_index<0>, std::move(d)); }
inline void Store(AST::NoteAndDuration& n, AST::SimpleDurationSet&& d) { n.Duration.emplace(std::in_place_index<1>, std::move(d)); }
inline void Store(AST::SimpleDurationSet& s, AST::SimpleDuration&& d) { s.Durations.push_back(std::move(d)); }

inline void SetName(AST::Composition& c, std::string name) { c.Name = std::move(name); }
inline void SetName(AST::Phrase& p, std::string name)      { p.Name = std::move(name); }
inline void SetName(AST::Command& c, std::string name)     { c.Name = std::move(name); }
inline void SetName(AttributeNode& a, std::string name)    { a.Name = name; }
inline void SetName(AST::TrackItem& i, std::string name)   { i.PhraseName = std::move(name); }
inline void SetName(ArgumentNameNode& n, std::string name) { n.Text = std::move(name); }
// clang-format on

template <typename Node> void SetLocation(Node& node, Message::SourceLocation location) {
    node.Location = location;
}
// A phrase is reported by the position of its whole definition.
inline void SetLocation(AST::Phrase& p, Message::SourceLocation location) {
    p.Block.Location = location;
}

// A statement's small form counts the position of its notes from where it begins.
template <typename Node> void BeginNode(ParserState&, Node&, const char*) {}
inline void BeginNode(ParserState& state, AST::NoteSequenceStatement&, const char* at) {
    state.StatementBegin = at;
}

// Phrases and compositions also keep where they end, for the source map.
template <typename Node> void SetEnd(Node&, Message::SourceLocation) {}
inline void SetEnd(AST::Phrase& p, Message::SourceLocation location) { p.End = location; }
inline void SetEnd(AST::Composition& c, Message::SourceLocation location) { c.End = location; }

// A finished phrase goes to the phrase sink when there is one; once an error has been
// reported the parse fails anyway, and the sink gets no more phrases.
template <typename Parent, typename Node>
void StoreNode(ParserState&, Parent& parent, Node&& node) {
    Store(parent, std::forward<Node>(node));
}
inline void StoreNode(ParserState& state, AST::Module& module, AST::Phrase&& phrase) {
    state.PhraseNoteItems = 0;
    state.PhraseEvents = 0;
    state.PhraseCut = false;
    phrase.Text = {state.End, state.Records};
    if (state.PhraseSink == nullptr) {
        Store(module, std::move(phrase));
    } else if (!state.Parser.HasErrors()) {
        {
            AST::Phrase taken = std::move(phrase);
            (*state.PhraseSink)(std::move(taken));
        }
        // The phrase is gone, and with it everything its notes took from the arena.
        if (state.ResetArenaPerPhrase) {
            state.Arena.Reset();
        }
    }
    if (state.Records != nullptr) {
        state.Records->Clear();
    }
}

// Where each phrase is converted as soon as it is parsed, statements and blocks that are
// nothing but a run of plain notes or nothing at all are kept in their small forms.
//
// Statements and blocks convert to at least a known number of events by the time they have
// been converted: a nested block to its closing rest and its reference, a statement with
// attributes to its reference, a run to one event per note or rest it records. Once the
// phrase holds more of them than the module may hold, its conversion is sure to stop at the
// event limit (or at another error before) by the end of the statement or block that took it
// past, and nothing after that one is converted: the rest of the phrase is parsed as before
// but no longer kept, so that no phrase grows its tree far past what the limit lets convert.
inline bool KeepsPhraseWhole(const ParserState& state) { return state.PhraseSink == nullptr; }

inline void CountEvents(ParserState& state, std::uint64_t events, AST::SourceLocation at) {
    if (KeepsPhraseWhole(state)) {
        return;
    }
    state.PhraseEvents += events;
    if (state.PhraseEvents > IR::MaxEvents) {
        state.PhraseCut = true;
        state.PhraseCutAt = at;
    }
}

// After the cut only the blocks around the last statement or block kept are kept: they began
// before it, and everything after it begins after it.
inline bool BeganBeforeCut(const ParserState& state, AST::SourceLocation location) {
    return location.Line < state.PhraseCutAt.Line ||
           (location.Line == state.PhraseCutAt.Line && location.Column < state.PhraseCutAt.Column);
}

inline constexpr std::uint32_t ShortRunRecords = 8;

// The notes and rests among the records: each makes an event. The records of repeats and
// sequences make none themselves, and a repeat that makes nothing has no records.
inline std::uint64_t RecordedNotes(const AST::NoteRecords& records, std::size_t from,
                                   std::size_t to) {
    std::uint64_t notes = 0;
    for (std::size_t i = from; i < to; ++i) {
        notes += AST::HoldsRecords(records[i]) ? 0 : 1;
    }
    return notes;
}

// A run with records makes at least one event; the notes of a short one are counted, which
// is all a long one needs, as its notes count toward the limit of note items.
inline std::uint64_t RunEvents(const AST::NoteRecords& records, const AST::PlainNoteRun& run) {
    if (run.Count == 0) {
        return 0;
    }
    return run.Count > ShortRunRecords ? 1
                                       : RecordedNotes(records, run.First, run.First + run.Count);
}

// The run a statement's sequence is, where it is nothing else.
inline const AST::PlainNoteRun* OnlyRun(const AST::NoteSequenceStatement& statement) {
    if (!statement.NoteSequence || statement.NoteSequence->Notes.size() != 1) {
        return nullptr;
    }
    return std::get_if<AST::PlainNoteRun>(&statement.NoteSequence->Notes[0]);
}

// A statement with attributes is held small where its run's position can be counted again from
// the statement's over the bytes between them.
inline bool FitsAttributedForm(const ParserState& state, const AST::PlainNoteRun& run) {
    return state.StatementBegin != nullptr && state.StatementBegin <= run.Begin &&
           static_cast<std::size_t>(run.Begin - state.StatementBegin) <=
               AST::AttributedNoteStatement::MaxLead &&
           run.Count <= AST::AttributedNoteStatement::MaxCount;
}

inline void StoreNode(ParserState& state, AST::NoteSequenceBlock& block,
                      AST::NoteSequenceStatement&& statement) {
    const AST::PlainNoteRun* run = state.Records != nullptr ? OnlyRun(statement) : nullptr;
    if (state.PhraseCut) {
        // Records no one reads again are dropped where they are the last.
        if (run != nullptr && run->First + run->Count == state.Records->size()) {
            state.Records->Truncate(run->First);
        }
        // And so is the memory of the sequence, where it was the last the arena handed out.
        statement.NoteSequence.reset();
        return;
    }
    // The small forms give their groups back from their records: a run where something made
    // nothing, and may have been a whole group, keeps its sequence.
    if (run != nullptr && run->Dropped) {
        run = nullptr;
    }
    if (run != nullptr && !statement.Attributes.empty() && !FitsAttributedForm(state, *run)) {
        run = nullptr;
    }
    if (run == nullptr) {
        // A statement with attributes makes its reference and the notes of its runs.
        std::uint64_t events = 0;
        if (!statement.Attributes.empty()) {
            events = 1;
            if (state.Records != nullptr && statement.NoteSequence) {
                for (const auto& item : statement.NoteSequence->Notes) {
                    if (const auto* inner = std::get_if<AST::PlainNoteRun>(&item)) {
                        events += RunEvents(*state.Records, *inner);
                    }
                }
            }
        }
        CountEvents(state, events, statement.Location);
        Store(block, std::move(statement));
        return;
    }
    if (statement.Attributes.empty()) {
        CountEvents(state, RunEvents(*state.Records, *run), statement.Location);
        block.Sequences.emplace_back(std::in_place_index<2>,
                                     AST::PlainNoteStatement{run->Begin, run->Location,
                                                             statement.Location, run->First,
                                                             run->Count});
    } else {
        CountEvents(state, 1 + RunEvents(*state.Records, *run), statement.Location);
        auto& small = std::get<5>(block.Sequences.emplace_back(std::in_place_index<5>));
        small.Attributes = std::move(statement.Attributes);
        small.Begin = run->Begin;
        small.StatementLocation = statement.Location;
        small.First = run->First;
        small.Count = run->Count;
        small.Lead = static_cast<std::uint32_t>(run->Begin - state.StatementBegin);
    }
    // The sequence was the last the arena handed out: its memory goes back at once.
    statement.NoteSequence.reset();
}

inline void StoreNode(ParserState& state, AST::NoteSequenceBlock& block,
                      AST::NoteSequenceBlockWithAttributes&& nested) {
    if (state.PhraseCut) {
        if (BeganBeforeCut(state, nested.Location)) {
            Store(block, std::move(nested));
        }
        return;
    }
    CountEvents(state, 2, nested.Location);
    if (state.Records != nullptr) {
        if (nested.Block.Sequences.empty()) {
            block.Sequences.emplace_back(std::in_place_index<3>,
                                         AST::EmptyBlock{std::move(nested.Attributes),
                                                         nested.Location, nested.Block.Location});
            return;
        }
        // The block is complete and is not read again: a list of a few elements moves once
        // into a block of exactly their size, and its chunks go back to the heap for the next.
        const std::size_t count = nested.Block.Sequences.size();
        if (count <= AST::BlockOfFew::MaxElements) {
            block.Sequences.emplace_back(
                std::in_place_index<4>,
                AST::BlockOfFew{std::move(nested.Attributes),
                                {std::make_move_iterator(nested.Block.Sequences.begin()), count},
                                nested.Location,
                                nested.Block.Location});
            return;
        }
    }
    Store(block, std::move(nested));
}

// With a composition sink, the parts of a composition go to it once they are complete, and the
// module keeps no composition. Commands and items end with a ";" under Must, and
// the blocks are given up only by a failed parse, so nothing handed over is taken back. A
// command goes over once its name is read, at its first argument or at its ";", and then each
// argument once read: from the name to the ";" nothing can fail without ending the parse.
inline void BeginCommand(ParserState& state, const AST::Command& command) {
    if (!state.CommandBegun) {
        state.CommandBegun = true;
        state.CompositionSink->BeginCommand(command);
    }
}
inline void StoreNode(ParserState& state, AST::Command& command, AST::Literal&& argument) {
    if (state.CompositionSink != nullptr) {
        BeginCommand(state, command);
        state.CompositionSink->AddCommandArgument(std::move(argument));
    } else {
        Store(command, std::move(argument));
    }
}
inline void StoreNode(ParserState& state, AST::Composition& composition, AST::Command&& command) {
    if (state.CompositionSink != nullptr) {
        BeginCommand(state, command);
        state.CommandBegun = false;
        state.CompositionSink->EndCommand();
    } else {
        Store(composition, std::move(command));
    }
}
inline void StoreNode(ParserState& state, AST::Composition& composition,
                      AST::TrackListBlock&& list) {
    if (state.CompositionSink != nullptr) {
        state.CompositionSink->EndTrackList();
    } else {
        Store(composition, std::move(list));
    }
}
inline void StoreNode(ParserState& state, AST::TrackListBlock& list, AST::TrackBlock&& track) {
    if (state.CompositionSink != nullptr) {
        state.CompositionSink->EndTrack();
    } else {
        Store(list, std::move(track));
    }
}
inline void StoreNode(ParserState& state, AST::TrackBlock& track, AST::TrackItem&& item) {
    if (state.CompositionSink != nullptr) {
        state.CompositionSink->AddTrackItem(std::move(item));
    } else {
        Store(track, std::move(item));
    }
}
inline void StoreNode(ParserState& state, AST::Module& module, AST::Composition&& composition) {
    if (state.CompositionSink != nullptr) {
        state.CompositionSink->EndComposition(composition);
    } else {
        Store(module, std::move(composition));
    }
}

// A composition, a track list and a track begin for the sink at their opening brace: by then
// the keyword, the name or the number has committed the rule.
template <typename Node> void BeginBlock(ParserState&, Node&) {}
inline void BeginBlock(ParserState& state, AST::Composition& composition) {
    if (state.CompositionSink != nullptr) {
        state.CompositionSink->BeginComposition(composition);
    }
}
inline void BeginBlock(ParserState& state, AST::TrackListBlock& list) {
    if (state.CompositionSink != nullptr) {
        state.CompositionSink->BeginTrackList(list);
    }
}
inline void BeginBlock(ParserState& state, AST::TrackBlock& track) {
    if (state.CompositionSink != nullptr) {
        state.CompositionSink->BeginTrack(track);
    }
}

template <typename Rule> struct Action : nothing<Rule> {};

template <> struct Action<BlockBegin> {
    template <typename Input, typename Node>
    static void apply(const Input&, ParserState& state, Node& node) {
        BeginBlock(state, node);
    }
};

// A phrase's notes and rests count toward the event limit as they are read: one past it is
// refused at once, so that no phrase holds more of the syntax tree than the limit allows.
template <typename Input>
void CountNoteItem(const Input& in, ParserState& state, Message::SourceLocation location) {
    if (++state.PhraseNoteItems > state.NoteItemLimit) {
        state.Parser.AddMessage({Message::MessageKind::Error,
                                 Message::MessageID::TooManyEvents,
                                 state.SourceName,
                                 location,
                                 {std::to_string(state.NoteItemLimit)}});
        throw parse_error("too many events", position(in.iterator(), state.SourceName));
    }
}

// A fresh node per match, located where the rule starts, filled by the sub-rules and stored in
// the parent only when the whole rule matched.
template <typename Node> struct BuildsNode : maybe_nothing {
    template <typename Rule, apply_mode A, rewind_mode M, template <typename...> class Actions,
              template <typename...> class Control, typename Input, typename Parent>
    static bool match(Input& in, ParserState& state, Parent& parent) {
        Node node{};
        AST::UseArena(node, state.Arena);
        SetLocation(node, ParserState::Location(in.iterator()));
        BeginNode(state, node, in.current());
        if (!tao::pegtl::match<Rule, A, M, Actions, Control>(in, state, node)) {
            return false;
        }
        if constexpr (A == apply_mode::action) {
            SetEnd(node, state.LastClosingBrace);
            StoreNode(state, parent, std::move(node));
        }
        return true;
    }
};

// Reads groups of plain notes at the cursor without building them - operands in parentheses and
// repeats of such notes and groups included - and adds them to the sequence as one run; true
// when it read any. It stops before a group it declines, or one that would take the phrase past
// its limit: the caller builds that one (and reports the note one too many), so two runs are
// never next to each other.
template <typename Input>
bool KeepGroupsAsText(Input& in, ParserState& state, AST::NoteSequence& node) {
    const char* const begin = in.current();
    const auto& at = in.iterator();
    PlainNote reader(begin, in.end(), at.line, at.column - 1, state.Arena);
    AST::NoteRecords& records = *state.Records;
    const std::size_t first = records.size();
    std::uint64_t lastLine = at.line;
    std::uint32_t groups = 0;
    std::uint32_t notes = 0;
    reader.RecordGroups(groups, notes, state.NoteItemLimit - state.PhraseNoteItems, state.Depth,
                        records, begin, lastLine);
    state.PhraseNoteItems += notes;
    if (groups == 0) {
        return false;
    }
    auto& run = std::get<4>(node.Notes.emplace_back(std::in_place_index<4>));
    run.Begin = begin;
    run.End = in.end();
    run.Location = {at.line, at.column - 1};
    run.Groups = groups;
    run.Dropped = reader.DroppedAny();
    run.Records = &records;
    run.First = static_cast<std::uint32_t>(first);
    run.Count = static_cast<std::uint32_t>(records.size() - first);
    MoveInputTo(in, reader.Current(), reader.CurrentLine(), reader.CurrentColumn());
    return true;
}

// The groups of a sequence, one or more as the rule has them. With plain notes read directly, a
// group of plain notes is read straight from the text, and the rules read the rest.
template <typename Rule, apply_mode A, rewind_mode M, template <typename...> class Actions,
          template <typename...> class Control, typename Input>
bool MatchGroups(Input& in, ParserState& state, AST::NoteSequence& node) {
    if constexpr (A == apply_mode::action) {
        if (state.PlainNotesDirectly) {
            using Group = Padded<ParallelNoteSequences>;
            static_assert(std::is_base_of_v<plus<Group>, NoteSequence>);
            bool matched = false;
            for (;;) {
                // The groups read as text stop before one that must be built.
                if (state.Records != nullptr && KeepGroupsAsText(in, state, node)) {
                    matched = true;
                }
                const auto& at = in.iterator();
                PlainNote reader(at.data, in.end(), at.line, at.column - 1, state.Arena);
                if (const std::size_t read = reader.ReadGroup(node.Notes)) {
                    for (const auto& operand : std::get<1>(node.Notes.back()).Sequences) {
                        CountNoteItem(in, state, operand.Location);
                    }
                    MoveInputTo(in, at.data + read, reader.CurrentLine(), reader.CurrentColumn());
                } else if (PlainNote::NoGroupStarts(at.data, in.end()) ||
                           !Control<Group>::template match<A, rewind_mode::required, Actions,
                                                           Control>(in, state, node)) {
                    // Where no group can start the rules are not even tried: they would make
                    // room for one more item first.
                    return matched;
                }
                matched = true;
            }
        }
    }
    return tao::pegtl::match<Rule, A, M, Actions, Control>(in, state, node);
}

// A sequence's items go straight into a vector with room for as many as the last sequence of
// the same kind had, which is right for most songs: one allocation per sequence instead of one
// per doubling. One that turns out far smaller is copied to its size.
template <> struct Action<NoteSequence> : maybe_nothing {
    template <typename Rule, apply_mode A, rewind_mode M, template <typename...> class Actions,
              template <typename...> class Control, typename Input, typename Parent>
    static bool match(Input& in, ParserState& state, Parent& parent) {
        AST::NoteSequence node;
        AST::UseArena(node, state.Arena);
        node.Location = ParserState::Location(in.iterator());
        std::size_t& expected = std::is_same_v<Parent, AST::NoteSequenceStatement>
                                    ? state.ExpectedStatementItems
                                    : state.ExpectedNestedItems;
        // Where no group can start, as where a block's statements end, the rule fails.
        if (!PlainNote::NoGroupStarts(in.current(), in.end())) {
            node.Notes.reserve(expected);
        }
        if (!MatchGroups<Rule, A, M, Actions, Control>(in, state, node)) {
            return false;
        }
        expected = std::min(node.Notes.size(), ParserState::MaxExpectedItems);
        if (node.Notes.size() * 2 < node.Notes.capacity()) {
            node.Notes = AST::NodeVector<AST::NoteSequenceItem>(
                std::make_move_iterator(node.Notes.begin()),
                std::make_move_iterator(node.Notes.end()), node.Notes.get_allocator());
        }
        if constexpr (A == apply_mode::action) {
            Store(parent, std::move(node));
        }
        return true;
    }
};

// The nodes of every note are built right in their place in the parent and dropped again when
// the rule fails: a note is not moved once more after it has been parsed.
// clang-format off
inline AST::ParallelNoteSequences& Emplace(AST::NoteSequence& s, AST::ParallelNoteSequences*) {
    return std::get<1>(s.Notes.emplace_back(std::in_place_index<1>));
}
inline AST::NoteAndDuration& Emplace(AST::NoteSequence& s, AST::NoteAndDuration*) {
    return std::get<0>(s.Notes.emplace_back(std::in_place_index<0>));
}
inline AST::NoteSequence& Emplace(AST::ParallelNoteSequences& p, AST::NoteSequence*)    { return p.Sequences.emplace_back(); }
inline AST::NoteSequence& Emplace(AST::NoteRepeatEachExpression& r, AST::NoteSequence*) { return r.Sequences.emplace_back(); }
inline AST::NoteSequence& Emplace(AST::NoteRepeatExpression& r, AST::NoteSequence*)     { return r.Sequences.emplace_back(); }
inline void Discard(AST::NoteSequence& s)               { s.Notes.pop_back(); }
inline void Discard(AST::ParallelNoteSequences& p)      { p.Sequences.pop_back(); }
inline void Discard(AST::NoteRepeatEachExpression& r)   { r.Sequences.pop_back(); }
inline void Discard(AST::NoteRepeatExpression& r)       { r.Sequences.pop_back(); }
// clang-format on

template <typename Node> struct BuildsNodeInPlace : maybe_nothing {
    template <typename Rule, apply_mode A, rewind_mode M, template <typename...> class Actions,
              template <typename...> class Control, typename Input, typename Parent>
    static bool match(Input& in, ParserState& state, Parent& parent) {
        if constexpr (A != apply_mode::action) {
            return BuildsNode<Node>::template match<Rule, A, M, Actions, Control>(in, state,
                                                                                  parent);
        } else {
            Node& node = Emplace(parent, static_cast<Node*>(nullptr));
            node.Location = ParserState::Location(in.iterator());
            if (!tao::pegtl::match<Rule, A, M, Actions, Control>(in, state, node)) {
                Discard(parent);
                return false;
            }
            return true;
        }
    }
};

// Most notes are written plainly and are read straight from the text; the rules read the rest.
template <> struct Action<NoteAndDuration> : maybe_nothing {
    template <typename Rule, apply_mode A, rewind_mode M, template <typename...> class Actions,
              template <typename...> class Control, typename Input, typename Parent>
    static bool match(Input& in, ParserState& state, Parent& parent) {
        if constexpr (A == apply_mode::action) {
            if (state.PlainNotesDirectly) {
                AST::NoteAndDuration& node =
                    Emplace(parent, static_cast<AST::NoteAndDuration*>(nullptr));
                const auto at = in.iterator();
                PlainNote reader(in.current(), in.end(), at.line, at.column - 1, state.Arena);
                if (const std::size_t read = reader.Read(node)) {
                    in.bump(read);
                    CountNoteItem(in, state, node.Location);
                    return true;
                }
                Discard(parent);
            }
        }
        const auto at = in.iterator();
        if (!BuildsNodeInPlace<AST::NoteAndDuration>::template match<Rule, A, M, Actions, Control>(
                in, state, parent)) {
            return false;
        }
        if constexpr (A == apply_mode::action) {
            CountNoteItem(in, state, ParserState::Location(at));
        }
        return true;
    }
};

struct SetsName {
    template <typename Input, typename Node>
    static void apply(const Input& in, ParserState&, Node& node) {
        SetName(node, in.string());
    }
};

// Each match converts its text, also in an alternative that is abandoned later, so the same
// text can be reported as out of range more than once.
template <typename Input>
std::optional<std::uint32_t> ConvertUnsigned(const Input& in, ParserState& state) {
    auto value = ToUnsigned(in.string_view());
    if (!value) {
        state.ReportOutOfRange(in.string(), ParserState::Location(in.iterator()));
    }
    return value;
}

template <typename Input>
std::optional<std::int32_t> ConvertSigned(const Input& in, ParserState& state) {
    auto value = ToSigned(in.string_view());
    if (!value) {
        state.ReportOutOfRange(in.string(), ParserState::Location(in.iterator()));
    }
    return value;
}

template <> struct Action<ClosingBrace> {
    template <typename Input, typename... Nodes>
    static void apply(const Input& in, ParserState& state, Nodes&...) {
        const Message::SourceLocation at = ParserState::Location(in.iterator());
        state.LastClosingBrace = {at.Line, at.Column + 1};
    }
};

// clang-format off
template <> struct Action<Composition>                     : BuildsNode<AST::Composition> {};
template <> struct Action<Phrase>                          : BuildsNode<AST::Phrase> {};
template <> struct Action<AttributeListInBrackets>         : BuildsNode<AttributeListNode> {};
template <> struct Action<AttributeNameAndArguments>       : BuildsNode<AttributeNode> {};
template <> struct Action<AttributeArgument>               : BuildsNode<AST::AttributeArgument> {};
template <> struct Action<AttributeArgumentName>           : BuildsNode<ArgumentNameNode> {};
template <> struct Action<Literal>                         : BuildsNode<AST::Literal> {};
template <> struct Action<StringLiteral>                   : BuildsNode<StringValueNode> {};
template <> struct Action<Command>                         : BuildsNode<AST::Command> {};
template <> struct Action<TrackListBlock>                  : BuildsNode<AST::TrackListBlock> {};
template <> struct Action<TrackBlock>                      : BuildsNode<AST::TrackBlock> {};
template <> struct Action<TrackItem>                       : BuildsNode<AST::TrackItem> {};
template <> struct Action<NoteSequenceBlockWithoutAttributes> : BuildsNode<AST::NoteSequenceBlock> {};
template <> struct Action<NestedNoteSequenceBlock>         : BuildsNode<AST::NoteSequenceBlock> {};
template <> struct Action<NoteSequenceBlockWithAttributes> : BuildsNode<AST::NoteSequenceBlockWithAttributes> {};
template <> struct Action<NoteSequenceStatement>           : BuildsNode<AST::NoteSequenceStatement> {};
template <> struct Action<ParallelNoteSequences>           : BuildsNodeInPlace<AST::ParallelNoteSequences> {};
// An operand that is not in parentheses is wrapped in a one-element sequence of its own.
template <> struct Action<NoteSequenceItem>                : BuildsNodeInPlace<AST::NoteSequence> {};
template <> struct Action<ParallelOperand>                 : BuildsNodeInPlace<AST::NoteSequence> {};
template <> struct Action<RepeatEachOperand>               : BuildsNodeInPlace<AST::NoteSequence> {};
template <> struct Action<RepeatOperand>                   : BuildsNodeInPlace<AST::NoteSequence> {};
template <> struct Action<NoteRepeatEachExpression>        : BuildsNode<AST::NoteRepeatEachExpression> {};
template <> struct Action<NoteRepeatExpression>            : BuildsNode<AST::NoteRepeatExpression> {};
template <> struct Action<NoteNumber>                      : BuildsNode<AST::NoteNumber> {};
template <> struct Action<SimpleDurationSet>               : BuildsNode<AST::SimpleDurationSet> {};
template <> struct Action<SimpleDuration>                  : BuildsNode<AST::SimpleDuration> {};

template <> struct Action<CompositionNameIdentifier>       : SetsName {};
template <> struct Action<PhraseNameIdentifier>            : SetsName {};
template <> struct Action<CommandName>                     : SetsName {};
template <> struct Action<AttributeName>                   : SetsName {};
template <> struct Action<AttributeArgumentNameIdentifier> : SetsName {};
template <> struct Action<TrackItemName>                   : SetsName {};
// clang-format on

template <> struct Action<LiteralNumber> {
    template <typename Input>
    static void apply(const Input& in, ParserState& state, AST::Literal& l) {
        if (const auto value = ConvertSigned(in, state)) {
            l.Value = *value;
        }
    }
};

template <> struct Action<LiteralIdentifier> {
    template <typename Input> static void apply(const Input& in, ParserState&, AST::Literal& l) {
        l.Value = in.string();
    }
};

template <> struct Action<TrackNumber> {
    template <typename Input>
    static void apply(const Input& in, ParserState& state, AST::TrackBlock& b) {
        if (const auto value = ConvertUnsigned(in, state)) {
            b.TrackNumber = *value;
        }
    }
};

template <> struct Action<RepeatCount> {
    template <typename Input, typename Repeat>
    static void apply(const Input& in, ParserState& state, Repeat& r) {
        if (const auto value = ConvertUnsigned(in, state)) {
            r.Count = *value;
        }
    }
};

template <> struct Action<Rest> {
    template <typename Input>
    static void apply(const Input& in, ParserState&, AST::NoteAndDuration& n) {
        n.Note.emplace<0>(AST::Rest{ParserState::Location(in.iterator())});
    }
};

template <> struct Action<NoteName> {
    template <typename Input> static void apply(const Input& in, ParserState&, AST::NoteNumber& n) {
        n.Name.Name = *in.begin();
        n.Name.Location = ParserState::Location(in.iterator());
    }
};

template <> struct Action<Accidentals> {
    template <typename Input> static void apply(const Input& in, ParserState&, AST::NoteNumber& n) {
        int minor = 0;
        for (const char c : in.string_view()) {
            minor += c == 's' ? 1 : -1;
        }
        n.Name.Minor = minor;
    }
};

template <> struct Action<NoteOctave> {
    template <typename Input>
    static void apply(const Input& in, ParserState& state, AST::NoteNumber& n) {
        auto& octave = n.Octave.emplace();
        octave.Location = ParserState::Location(in.iterator());
        if (const auto value = ConvertSigned(in, state)) {
            octave.Value = *value;
        }
    }
};

template <> struct Action<SimpleDurationBase> {
    template <typename Input>
    static void apply(const Input& in, ParserState& state, AST::SimpleDuration& d) {
        d.Base.Location = ParserState::Location(in.iterator());
        if (const auto value = ConvertUnsigned(in, state)) {
            d.Base.Number = *value;
        }
    }
};

template <> struct Action<SimpleDurationModifier> {
    template <typename Input>
    static void apply(const Input& in, ParserState& state, AST::SimpleDuration& d) {
        AST::SimpleDurationModifier modifier;
        modifier.Location = ParserState::Location(in.iterator());
        if (const auto value = ConvertUnsigned(in, state)) {
            modifier.Number = *value;
        }
        d.Modifier.emplace(std::in_place_index<0>, modifier);
    }
};

template <> struct Action<SimpleDurationModifierDots> {
    template <typename Input>
    static void apply(const Input& in, ParserState&, AST::SimpleDuration& d) {
        d.Modifier.emplace(std::in_place_index<1>,
                           AST::SimpleDurationModifierDots{static_cast<std::uint32_t>(in.size()),
                                                           ParserState::Location(in.iterator())});
    }
};

template <> struct Action<NoteAttributeMarkRun> {
    template <typename Input>
    static void apply(const Input& in, ParserState&, AST::NoteAndDuration& n) {
        AST::NoteAttribute marks;
        for (const char c : in.string_view()) {
            marks.Accent += c == '!';
            marks.Staccato += c == '^';
            marks.Tenuto += c == '~';
        }
        marks.Location = ParserState::Location(in.iterator());
        n.Attribute = marks;
    }
};

// String literals: characters are copied as written, escapes replaced by their bytes.
template <> struct Action<StringCharacter> {
    template <typename Input> static void apply(const Input& in, ParserState&, StringValueNode& s) {
        s.Text.append(in.begin(), in.size());
    }
};

inline std::uint32_t HexValue(std::string_view digits) {
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

template <> struct Action<SimpleEscape> {
    template <typename Input> static void apply(const Input& in, ParserState&, StringValueNode& s) {
        // clang-format off
        switch (*in.begin()) {
        case 'a': s.Text += '\a'; break;
        case 'b': s.Text += '\b'; break;
        case 'f': s.Text += '\f'; break;
        case 'n': s.Text += '\n'; break;
        case 'r': s.Text += '\r'; break;
        case 't': s.Text += '\t'; break;
        case 'v': s.Text += '\v'; break;
        default:  s.Text += *in.begin(); break;
        }
        // clang-format on
    }
};

// "\xHH" is one raw byte, not encoded.
template <> struct Action<HexEscape> {
    template <typename Input> static void apply(const Input& in, ParserState&, StringValueNode& s) {
        s.Text += static_cast<char>(HexValue(in.string_view().substr(1)));
    }
};

template <> struct Action<UnicodeEscape> {
    template <typename Input> static void apply(const Input& in, ParserState&, StringValueNode& s) {
        AppendUTF8(s.Text, HexValue(in.string_view().substr(1)));
    }
};

// Defined with the control: a "\U" value above 0x10FFFF is reported as a bad escape.
template <typename Input>
[[noreturn]] void RaiseInvalidCodePoint(const Input& in, ParserState& state);

template <> struct Action<LongUnicodeEscape> {
    template <typename Input>
    static void apply(const Input& in, ParserState& state, StringValueNode& s) {
        const std::uint32_t value = HexValue(in.string_view().substr(1));
        if (value > 0x10FFFF) {
            RaiseInvalidCodePoint(in, state);
        }
        AppendUTF8(s.Text, value);
    }
};

} // namespace TONARC::Parser::Grammar
