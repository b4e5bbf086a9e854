#pragma once

#include "AttributeArgumentList.h"
#include "AttributeList.h"
#include "AttributeName.h"
#include "Box.h"
#include "ChunkList.h"
#include "CompactString.h"
#include "ExactList.h"
#include "NodeArena.h"
#include "NoteRecords.h"
#include "OptionalNode.h"
#include "diagnostics/SourceLocation.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// The syntax tree: plain values in source order, a position on every node, no interpretation.
// The converters dispatch on the index of each variant's alternative, so the orders are fixed.
// A node type kept in node vectors tells its number of members (NodeFieldCount), so that the
// arena can check that the node needs no destructor and can hand it memory.
namespace TONARC::AST {

/// A source position as the syntax tree keeps it: the same line and column as a message
/// position, held in 32 bits each so that a note node stays small (a position beyond 2^32 - 1
/// saturates). Converts to and from Message::SourceLocation.
struct SourceLocation {
    std::uint32_t Line = 0;
    std::uint32_t Column = 0;

    constexpr SourceLocation() = default;
    constexpr SourceLocation(std::uint64_t line, std::uint64_t column)
        : Line(Narrow(line)), Column(Narrow(column)) {}
    constexpr SourceLocation(const Message::SourceLocation& location)
        : SourceLocation(location.Line, location.Column) {}
    constexpr operator Message::SourceLocation() const { return {Line, Column}; }

  private:
    static constexpr std::uint32_t Narrow(std::uint64_t value) {
        return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
    }
};

constexpr bool operator==(const SourceLocation& a, const SourceLocation& b) {
    return a.Line == b.Line && a.Column == b.Column;
}
constexpr bool operator==(const SourceLocation& a, const Message::SourceLocation& b) {
    return a.Line == b.Line && a.Column == b.Column;
}
constexpr bool operator==(const Message::SourceLocation& a, const SourceLocation& b) {
    return b == a;
}
constexpr bool operator!=(const SourceLocation& a, const SourceLocation& b) { return !(a == b); }
constexpr bool operator!=(const SourceLocation& a, const Message::SourceLocation& b) {
    return !(a == b);
}
constexpr bool operator!=(const Message::SourceLocation& a, const SourceLocation& b) {
    return !(a == b);
}

struct Literal {
    std::variant<std::int32_t, double, std::string> Value;
    SourceLocation Location;
};
static_assert(
    std::is_same_v<std::variant_alternative_t<0, decltype(Literal::Value)>, std::int32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<2, decltype(Literal::Value)>, std::string>);

/// An argument as it is read back from an attribute's argument list.
struct AttributeArgument {
    std::optional<std::string> Name;
    Literal Value;
    SourceLocation Location;
};

/// A source can hold millions of attributes, so each is three words: the name, the packed
/// arguments and the position of the "[" that opens its list.
struct Attribute {
    AttributeName Name;
    AttributeArgumentList Arguments;
    SourceLocation Location;
};
static_assert(sizeof(Attribute) <= 24);

inline bool operator==(const Attribute& a, const Attribute& b) {
    return a.Name == b.Name && a.Arguments == b.Arguments && a.Location == b.Location;
}
inline bool operator!=(const Attribute& a, const Attribute& b) { return !(a == b); }

struct Command {
    std::string Name;
    std::vector<Literal> Arguments;
    SourceLocation Location;
    /// The arguments after those held, where a command is read back with only its first few:
    /// no command takes more than a few, and a source can give one millions.
    std::uint64_t ArgumentsNotHeld = 0;
};

/// A composition can play hundreds of thousands of phrases, each from an item of its own, and
/// hold as many tracks, so items and tracks are kept small and are not moved as a list grows.
struct TrackItem {
    AttributeList Attributes;
    CompactString PhraseName;
    SourceLocation Location;
};
static_assert(sizeof(TrackItem) <= 24);

struct TrackBlock {
    AttributeList Attributes;
    std::uint32_t TrackNumber = 0;
    ChunkList<TrackItem> Items;
    SourceLocation Location;
};
static_assert(sizeof(TrackBlock) <= 32);

struct TrackListBlock {
    AttributeList Attributes;
    ChunkList<TrackBlock> Tracks;
    SourceLocation Location;
};

using CompositionStatement = std::variant<Command, TrackListBlock>;
static_assert(std::is_same_v<std::variant_alternative_t<0, CompositionStatement>, Command>);

struct Composition {
    std::string Name;
    AttributeList Attributes;
    ChunkList<CompositionStatement> Statements;
    SourceLocation Location;
    /// Just past the closing brace.
    SourceLocation End;
};

struct NoteName {
    char Name = 'C';
    int Minor = 0;
    SourceLocation Location;
};

struct NoteOctave {
    int Value = 0;
    SourceLocation Location;
};

struct NoteNumber {
    NoteName Name;
    std::optional<NoteOctave> Octave;
    SourceLocation Location;
};

struct Rest {
    SourceLocation Location;
};

struct SimpleChord {
    NodeVector<NoteNumber> Notes;
    SourceLocation Location;
};
template <> inline constexpr std::size_t NodeFieldCount<SimpleChord> = 2;

struct SimpleDurationBase {
    std::uint32_t Number = 0;
    SourceLocation Location;
};

struct SimpleDurationModifier {
    std::uint32_t Number = 0;
    SourceLocation Location;
};

struct SimpleDurationModifierDots {
    std::uint32_t Count = 0;
    SourceLocation Location;
};

using SimpleDurationModifierVariant =
    std::variant<SimpleDurationModifier, SimpleDurationModifierDots>;

struct SimpleDuration {
    SimpleDurationBase Base;
    std::optional<SimpleDurationModifierVariant> Modifier;
    SourceLocation Location;
};

struct SimpleDurationSet {
    NodeVector<SimpleDuration> Durations;
    SourceLocation Location;
};
template <> inline constexpr std::size_t NodeFieldCount<SimpleDurationSet> = 2;

struct NoteAttribute {
    int Accent = 0;
    int Staccato = 0;
    int Tenuto = 0;
    SourceLocation Location;
};

using NoteVariant = std::variant<Rest, NoteNumber, SimpleChord>;
using DurationVariant = std::variant<SimpleDuration, SimpleDurationSet>;
static_assert(std::is_same_v<std::variant_alternative_t<1, NoteVariant>, NoteNumber>);
static_assert(std::is_same_v<std::variant_alternative_t<1, DurationVariant>, SimpleDurationSet>);

struct NoteAndDuration {
    // Provided, so that a note made empty for the parser to fill is not first cleared byte by
    // byte: every member starts out empty by its own constructor.
    NoteAndDuration() noexcept {}
    NoteAndDuration(NoteVariant note, std::optional<DurationVariant> duration,
                    std::optional<NoteAttribute> attribute, SourceLocation location)
        : Note(std::move(note)), Duration(std::move(duration)), Attribute(attribute),
          Location(location) {}

    NoteVariant Note;
    std::optional<DurationVariant> Duration;
    std::optional<NoteAttribute> Attribute;
    SourceLocation Location;
};
template <> inline constexpr std::size_t NodeFieldCount<NoteAndDuration> = 4;

struct NoteSequence;

struct ParallelNoteSequences {
    NodeVector<NoteSequence> Sequences;
    SourceLocation Location;
};
template <> inline constexpr std::size_t NodeFieldCount<ParallelNoteSequences> = 2;

struct NoteRepeatEachExpression {
    std::uint64_t Count = 0;
    NodeVector<NoteSequence> Sequences;
    SourceLocation Location;
};
template <> inline constexpr std::size_t NodeFieldCount<NoteRepeatEachExpression> = 3;

struct NoteRepeatExpression {
    std::uint64_t Count = 0;
    NodeVector<NoteSequence> Sequences;
    SourceLocation Location;
};
template <> inline constexpr std::size_t NodeFieldCount<NoteRepeatExpression> = 3;

/// Groups of plain notes, one after another, kept as the text they were read from: a parse
/// that hands each phrase on to be converted at once can keep them so, and the converter
/// reads them again one group at a time, so that a long run of notes holds no tree at all.
/// Each group reads to exactly the ParallelNoteSequences the parser would otherwise have
/// stored. The text is the parser's source, alive only while the phrase is handed on.
struct PlainNoteRun {
    /// Where the separators before the first group begin, and the end of the whole text,
    /// which a note's last byte is read against.
    const char* Begin = nullptr;
    const char* End = nullptr;
    /// The line and the column (both from 0) of Begin.
    SourceLocation Location;
    std::uint32_t Groups = 0;
    /// Whether some of the groups, or something in them, made nothing and has no record.
    bool Dropped = false;
    /// The groups as the parser read them, where it kept them: records First to First + Count
    /// of Records, in the order of the text.
    const NoteRecords* Records = nullptr;
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
};

using NoteSequenceItem = std::variant<NoteAndDuration, ParallelNoteSequences,
                                      NoteRepeatEachExpression, NoteRepeatExpression, PlainNoteRun>;

struct NoteSequence {
    NodeVector<NoteSequenceItem> Notes;
    SourceLocation Location;
};
template <> inline constexpr std::size_t NodeFieldCount<NoteSequence> = 2;
static_assert(
    std::is_same_v<std::variant_alternative_t<2, NoteSequenceItem>, NoteRepeatEachExpression>);

/// A phrase can hold millions of statements: the sequence of one is held apart, so that the
/// statement itself stays small.
struct NoteSequenceStatement {
    AttributeList Attributes;
    OptionalNode<TONARC::AST::NoteSequence> NoteSequence;
    SourceLocation Location;
};
static_assert(sizeof(NoteSequenceStatement) <= 32);

/// A statement without attributes whose notes are one run of plain notes kept as text, held in
/// its block as the run alone. It reads as the statement whose sequence holds just that run:
/// the run's text ends where the phrase's text does, and its records are the phrase's
/// (Phrase::Text).
struct PlainNoteStatement {
    /// The run's Begin, and where the run and its sequence begin.
    const char* Begin = nullptr;
    SourceLocation Location;
    /// Where the statement begins.
    SourceLocation StatementLocation;
    /// The run's records.
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
};
static_assert(sizeof(PlainNoteStatement) <= 32);

/// A statement with attributes whose notes are one run of plain notes kept as text, held in
/// its block without a sequence, as PlainNoteStatement is for one without them. The run begins
/// Lead bytes after the statement, which is where the run's position is counted from.
struct AttributedNoteStatement {
    /// The longest lead and the most records the form holds; a statement with more keeps its
    /// sequence.
    static constexpr std::uint32_t MaxLead = 0xFF;
    static constexpr std::uint32_t MaxCount = 0xFFFFFF;

    AttributeList Attributes;
    /// The run's Begin.
    const char* Begin = nullptr;
    /// Where the statement begins.
    SourceLocation StatementLocation;
    /// The run's records.
    std::uint32_t First = 0;
    std::uint32_t Count : 24;
    std::uint32_t Lead : 8;

    AttributedNoteStatement() : Count(0), Lead(0) {}
};
static_assert(sizeof(AttributedNoteStatement) <= 32);

/// A nested block that holds nothing, with its attributes.
struct EmptyBlock {
    AttributeList Attributes;
    /// Where the block with its attributes begins, and where its braces begin.
    SourceLocation Location;
    SourceLocation BlockLocation;
};

struct NoteSequenceBlockWithAttributes;
struct BlockOfFew;

/// Statements and nested blocks; the last four alternatives are the small forms of the first
/// two that a parse keeping plain notes as text makes, and read as them.
using NoteSequenceBlockElement =
    std::variant<NoteSequenceStatement, Box<NoteSequenceBlockWithAttributes>, PlainNoteStatement,
                 EmptyBlock, BlockOfFew, AttributedNoteStatement>;

/// A nested block that holds a few statements or blocks, with its attributes: held in its
/// parent's element, its elements in one block of the heap of exactly their size. A phrase can
/// hold millions of small blocks, and this takes no box and no list that grows in chunks.
struct BlockOfFew {
    /// The most elements the form holds; a block with more keeps its list.
    static constexpr std::size_t MaxElements = 64;

    AttributeList Attributes;
    ExactList<NoteSequenceBlockElement> Elements;
    /// Where the block with its attributes begins, and where its braces begin.
    SourceLocation Location;
    SourceLocation BlockLocation;
};
static_assert(sizeof(BlockOfFew) <= 32);
static_assert(sizeof(NoteSequenceBlockElement) <= 40);
static_assert(std::is_same_v<std::variant_alternative_t<5, NoteSequenceBlockElement>,
                             AttributedNoteStatement>);

/// A phrase can hold millions of statements and blocks: they are not moved as the list grows.
struct NoteSequenceBlock {
    ChunkList<NoteSequenceBlockElement> Sequences;
    SourceLocation Location;
};

struct NoteSequenceBlockWithAttributes {
    AttributeList Attributes;
    NoteSequenceBlock Block;
    SourceLocation Location;
};
static_assert(
    std::is_same_v<std::variant_alternative_t<0, NoteSequenceBlockElement>, NoteSequenceStatement>);

/// Where the runs of plain notes of a phrase's small statements end and keep their records.
struct PhraseText {
    const char* End = nullptr;
    const NoteRecords* Records = nullptr;
};

struct Phrase {
    std::string Name;
    NoteSequenceBlockWithAttributes Block;
    PhraseText Text;
    /// Just past the closing brace.
    SourceLocation End;
};

/// The run of a small statement, as the statement's sequence holds it, but for its count of
/// groups, which the converter does not read: RecordedGroups gives it.
PlainNoteRun RunOf(const PlainNoteStatement& statement, const PhraseText& text);
/// The same for a small statement with attributes: its run's position is counted from the
/// statement's over the lead.
PlainNoteRun RunOf(const AttributedNoteStatement& statement, const PhraseText& text);
/// The groups that records first to first + count hold. Groups that make nothing (a repeat
/// made no times) are read but hold no record, so a run that dropped any can hold more.
std::uint32_t RecordedGroups(const NoteRecords& records, std::uint32_t first, std::uint32_t count);

struct Module {
    Module() = default;
    Module(const Module&) = default;
    Module(Module&&) = default;
    ~Module() = default;
    /// Assigning replaces the whole tree: no node of the old one is reused, as its memory may
    /// go with it.
    Module& operator=(Module other) noexcept {
        Memory.swap(other.Memory);
        Name.swap(other.Name);
        Phrases.swap(other.Phrases);
        Compositions.swap(other.Compositions);
        return *this;
    }

    // Where the parser put the module's notes: it lives as long as the module and is given up
    // after everything in it. A copy of a phrase or a sequence is made on the heap and is
    // independent of it; something moved out of the module must not outlive it.
    std::shared_ptr<NodeArena> Memory;
    std::string Name;
    std::vector<Phrase> Phrases;
    std::vector<Composition> Compositions;
};

} // namespace TONARC::AST
