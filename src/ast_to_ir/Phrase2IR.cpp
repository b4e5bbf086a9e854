#include "Phrase2IR.h"

#include "diagnostics/Exceptions.h"
#include "ir/Limits.h"
#include "memory/HugePages.h"
#include "parser/PlainNote.h"
#include "syntax_tree/Overloaded.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace TONARC::AST2IR {

using IR::MaxEvents;
using IR::MaxTime;
using Message::MessageID;
using Message::MessageKind;
using Message::SourceLocation;

namespace {

constexpr std::uint32_t TicksPerWholeNote = 3840;
constexpr int MaxOctave = 10;
constexpr int BaseVelocity = 72;
constexpr int MaxVelocity = 127;
constexpr int OffVelocity = 100;
using IR::MaxRepeatCount;

constexpr std::uint64_t Saturated = std::numeric_limits<std::uint64_t>::max();

// About what a compilation holds for each element of its blocks, at its peak, and the number
// of elements from which that is as much as a large source makes.
constexpr std::uint64_t BytesPerEvent = 32;
constexpr std::uint64_t LargePieceEvents = std::uint64_t{1} << 18;

std::uint64_t AddSaturated(std::uint64_t a, std::uint64_t b) {
    return a > Saturated - b ? Saturated : a + b;
}

std::uint64_t MultiplySaturated(std::uint64_t a, std::uint64_t b) {
    if (a == 0 || b == 0) {
        return 0;
    }
    return a > Saturated / b ? Saturated : a * b;
}

std::uint64_t CountEvents(const AST::NodeVector<AST::NoteSequence>& sequences);

// A repeat whose count is too large makes no events: its conversion stops with message 13
// before anything is unrolled. A repeat of zero times is not looked into.
template <typename CountOperand>
std::uint64_t CountRepeatEvents(std::uint64_t count, CountOperand&& operandEvents) {
    return count > MaxRepeatCount || count == 0 ? 0 : MultiplySaturated(count, operandEvents());
}

template <typename Repeat> std::uint64_t CountRepeatEvents(const Repeat& repeat) {
    return CountRepeatEvents(repeat.Count, [&] { return CountEvents(repeat.Sequences); });
}

// The events the records from..to make once converted, as their nodes would.
std::uint64_t CountRecordEvents(const AST::NoteRecords& records, std::size_t from, std::size_t to) {
    std::uint64_t count = 0;
    for (std::size_t i = from; i < to; i = AST::NextRecord(records, i)) {
        const AST::NoteRecord& record = records[i];
        std::uint64_t events = 1;
        if (AST::HoldsRecords(record)) {
            auto held = [&] { return CountRecordEvents(records, i + 1, i + 1 + record.Length); };
            events = record.Name == '(' ? held() : CountRepeatEvents(record.Modifier, held);
        }
        count = AddSaturated(count, events);
    }
    return count;
}

// The events an item makes once converted.
std::uint64_t CountEvents(const AST::NoteSequenceItem& item) {
    return std::visit(
        Overloaded{
            [](const AST::NoteAndDuration& note) {
                return std::visit(
                    Overloaded{[](const AST::Rest&) -> std::uint64_t { return 1; },
                               [](const AST::NoteNumber&) -> std::uint64_t { return 1; },
                               [](const AST::SimpleChord& chord) -> std::uint64_t {
                                   return chord.Notes.size();
                               }},
                    note.Note);
            },
            [](const AST::ParallelNoteSequences& parallel) {
                return CountEvents(parallel.Sequences);
            },
            [](const AST::NoteRepeatEachExpression& repeat) { return CountRepeatEvents(repeat); },
            [](const AST::NoteRepeatExpression& repeat) { return CountRepeatEvents(repeat); },
            [](const AST::PlainNoteRun& run) {
                return CountRecordEvents(*run.Records, run.First, run.First + run.Count);
            }},
        item);
}

std::uint64_t CountEvents(const AST::NoteSequence& sequence) {
    std::uint64_t count = 0;
    for (const auto& item : sequence.Notes) {
        count = AddSaturated(count, CountEvents(item));
    }
    return count;
}

std::uint64_t CountEvents(const AST::NodeVector<AST::NoteSequence>& sequences) {
    std::uint64_t count = 0;
    for (const auto& sequence : sequences) {
        count = AddSaturated(count, CountEvents(sequence));
    }
    return count;
}

// A cheap guess at the elements a sequence makes, to reserve room: one per item, which is exact
// for plain notes, and one per record of runs, exact for notes without repeats. Walking the
// whole tree for the exact number costs more than it saves.
std::uint64_t EstimateEvents(const AST::NoteSequence& sequence) {
    std::uint64_t count = 0;
    for (const auto& item : sequence.Notes) {
        const auto* run = std::get_if<AST::PlainNoteRun>(&item);
        count += run != nullptr ? run->Count : 1;
    }
    return count;
}

// Nested blocks and attributed statements are one reference each; the closing rest is one more.
std::uint64_t EstimateBlockEvents(const BlockElements& block) {
    std::uint64_t count = 1;
    block.ForEach([&count](const AST::NoteSequenceBlockElement& element) {
        if (const auto* statement = std::get_if<0>(&element)) {
            const bool inlined = statement->Attributes.empty() && statement->NoteSequence;
            count += inlined ? EstimateEvents(*statement->NoteSequence) : 1;
        } else if (const auto* plain = std::get_if<AST::PlainNoteStatement>(&element)) {
            count += plain->Count;
        } else {
            count += 1;
        }
    });
    return count;
}

bool MakesNothing(const AST::NodeVector<AST::NoteSequence>& sequences);

// True for an item that, converted, makes no element, takes no time, changes no state and
// reports nothing: repeats of zero times, and groups and repeats of only such items. A count
// above the limit is reported, so such a repeat makes something.
template <typename Repeat> bool RepeatMakesNothing(const Repeat& repeat) {
    return repeat.Count == 0 || (repeat.Count <= MaxRepeatCount && MakesNothing(repeat.Sequences));
}

bool MakesNothing(const AST::NoteSequenceItem& item) {
    return std::visit(
        Overloaded{
            [](const AST::ParallelNoteSequences& parallel) {
                return MakesNothing(parallel.Sequences);
            },
            [](const AST::NoteRepeatEachExpression& repeat) { return RepeatMakesNothing(repeat); },
            [](const AST::NoteRepeatExpression& repeat) { return RepeatMakesNothing(repeat); },
            // Notes always make something, and so does every record of a run.
            [](const AST::PlainNoteRun& run) { return run.Count == 0; },
            [](const auto&) { return false; }},
        item);
}

bool MakesNothing(const AST::NodeVector<AST::NoteSequence>& sequences) {
    return std::all_of(sequences.begin(), sequences.end(), [](const AST::NoteSequence& sequence) {
        return std::all_of(sequence.Notes.begin(), sequence.Notes.end(),
                           [](const AST::NoteSequenceItem& item) { return MakesNothing(item); });
    });
}

// The exact number of elements a block makes, its nested blocks counted as their references.
std::uint64_t CountBlockEvents(const BlockElements& block, const AST::NoteRecords* records) {
    std::uint64_t count = 1;
    block.ForEach([&](const AST::NoteSequenceBlockElement& element) {
        std::uint64_t events = 1;
        if (const auto* statement = std::get_if<0>(&element)) {
            if (statement->Attributes.empty() && statement->NoteSequence) {
                events = CountEvents(*statement->NoteSequence);
            }
        } else if (const auto* plain = std::get_if<AST::PlainNoteStatement>(&element)) {
            events = CountRecordEvents(*records, plain->First, plain->First + plain->Count);
        }
        count = AddSaturated(count, events);
    });
    return count;
}

// A length's modifier is a divisor or dots; another kind must be handled here and in Ticks().
static_assert(std::variant_size_v<AST::SimpleDurationModifierVariant> == 2);

std::string DurationText(const AST::SimpleDuration& duration) {
    std::string text = std::to_string(duration.Base.Number);
    if (!duration.Modifier) {
        return text;
    }
    if (const auto* dots = std::get_if<1>(&*duration.Modifier)) {
        return text.append(dots->Count, '.');
    }
    return text + "." + std::to_string(std::get<0>(*duration.Modifier).Number);
}

int Velocity(int accent) {
    if (accent >= 4) {
        return MaxVelocity;
    }
    // The usual counts, computed once: 72 times 1.2 to the power of the count, rounded.
    static constexpr int Common[] = {72, 86, 104, 124};
    if (accent >= 0) {
        return Common[accent];
    }
    const double factor = std::pow(1.2, accent);
    return static_cast<int>(std::min<long>(std::lround(BaseVelocity * factor), MaxVelocity));
}

// Staccato marks (less tenuto marks) shorten the sounding part of a note, tenuto marks lengthen it.
int SoundingLength(std::int64_t length, std::int64_t difference) {
    if (difference >= 2) {
        // Below 2 to the power -1100 every length rounds to 0.
        const auto exponent = static_cast<int>(std::max<std::int64_t>(1 - difference, -1100));
        return static_cast<int>(std::llround(std::ldexp(static_cast<double>(length), exponent)));
    }
    switch (difference) {
    case 1:
        return static_cast<int>(3 * length / 4);
    case 0:
        return static_cast<int>(9 * length / 10);
    case -1:
        return static_cast<int>(95 * length / 100);
    default:
        return static_cast<int>(length);
    }
}

int SoundingLength(std::int64_t length, const std::optional<AST::NoteAttribute>& marks) {
    return SoundingLength(length,
                          marks ? std::int64_t{marks->Staccato} - std::int64_t{marks->Tenuto} : 0);
}

enum class LengthModifier { None, Divisor, Dots };

// The ticks of a length: a number, a number with a divisor, or a number with dots; nothing for
// one that is invalid.
std::optional<std::uint32_t> LengthTicks(std::uint32_t number, LengthModifier kind,
                                         std::uint32_t modifier) {
    if (kind == LengthModifier::None) {
        if (number == 0) {
            return std::nullopt;
        }
        return TicksPerWholeNote / number;
    }
    const std::uint32_t half = number / 2;
    if (kind == LengthModifier::Dots) {
        if (half == 0 || modifier >= 32) {
            return std::nullopt;
        }
        const std::uint32_t shortest = number * (std::uint32_t{1} << modifier);
        // A wrapped product can fall below the half and would give a negative length.
        const double ticks = static_cast<double>(TicksPerWholeNote) / half -
                             static_cast<double>(TicksPerWholeNote) / shortest;
        if (shortest == 0 || ticks < 0) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(std::llround(ticks));
    }
    if (half == 0 || modifier == 0) {
        return std::nullopt;
    }
    return TicksPerWholeNote / half / modifier;
}

LengthModifier ModifierOf(std::uint8_t flags) {
    if ((flags & AST::NoteRecord::Divided) != 0) {
        return LengthModifier::Divisor;
    }
    return (flags & AST::NoteRecord::Dotted) != 0 ? LengthModifier::Dots : LengthModifier::None;
}

} // namespace

// Where each record of a run begins, as a line and a column: the line feeds between one record
// and the next are counted as the records are converted, in the order of the text.
class Phrase2IR::RunPositions {
  public:
    explicit RunPositions(const AST::PlainNoteRun& run)
        : Scanned(run.Begin), Line(run.Location.Line), LineStart(run.Begin - run.Location.Column) {}

    /// Where the record at position begins, when a line feed lies before it since the last
    /// record or not.
    Message::SourceLocation At(const char* position, bool lineFed) {
        if (lineFed) {
            while (const void* lineFeed =
                       std::memchr(Scanned, '\n', static_cast<std::size_t>(position - Scanned))) {
                ++Line;
                Scanned = LineStart = static_cast<const char*>(lineFeed) + 1;
            }
        }
        Scanned = position;
        return {Line, static_cast<std::uint64_t>(position - LineStart)};
    }

  private:
    const char* Scanned;
    std::uint64_t Line;
    const char* LineStart;
};

class Phrase2IR::ScopedAttributes {
  public:
    ScopedAttributes(Phrase2IR& owner, const AST::AttributeList& attributes) : Owner(owner) {
        Owner.AttributeStack.push_back(attributes);
    }
    ~ScopedAttributes() { Owner.AttributeStack.pop_back(); }
    ScopedAttributes(const ScopedAttributes&) = delete;
    ScopedAttributes& operator=(const ScopedAttributes&) = delete;

  private:
    Phrase2IR& Owner;
};

Phrase2IR::Phrase2IR(Message::MessageCallback callback, IR::Module& module,
                     std::uint64_t eventCount)
    : CompilerBase(std::move(callback)), Module(module), EventCount(eventCount) {}

bool Phrase2IR::Compile(const AST::Phrase& phrase, IR::Index root) {
    return RunGuarded(
        [&] {
            Text = phrase.Text;
            ScopedAttributes scope(*this, phrase.Block.Attributes);
            CompileBlock(phrase.Block.Block, root, phrase.Block.Location);
            return !HasErrors();
        },
        [&](const std::string& what) -> Message::MessageItem {
            return {MessageKind::FatalError,
                    MessageID::InternalCompilerErrorInPhrase2IR,
                    Module.Name,
                    phrase.Block.Location,
                    {phrase.Name, what}};
        });
}

IR::Index Phrase2IR::AllocBlock() {
    Module.Blocks.emplace_back();
    return Module.Blocks.size() - 1;
}

void Phrase2IR::CompileBlock(const BlockElements& block, IR::Index index, SourceLocation location) {
    Module.Blocks[index].Attributes = AttributeStack.back();
    ++Pending;
    // Filled apart from the module: nested blocks append to Module.Blocks meanwhile.
    Elements events;
    events.reserve(std::min(EstimateBlockEvents(block), MaxEvents - EventCount));
    Memory::AdviseHugePages(events.data(), events.capacity() * events.ElementBytes());
    const BlockInProgress outer = Current;
    Current = {block, &events, false};
    block.ForEach([&](const AST::NoteSequenceBlockElement& element) {
        std::visit(Overloaded{[&](const AST::NoteSequenceStatement& statement) {
                                  CompileStatement(statement, events);
                              },
                              [&](const AST::Box<AST::NoteSequenceBlockWithAttributes>& nested) {
                                  CompileNestedBlock(nested->Attributes, nested->Block,
                                                     nested->Location, events);
                              },
                              [&](const AST::PlainNoteStatement& statement) {
                                  CompilePlainStatement(statement, events);
                              },
                              [&](const AST::EmptyBlock& empty) {
                                  CompileNestedBlock(empty.Attributes, BlockElements(),
                                                     empty.Location, events);
                              },
                              [&](const AST::BlockOfFew& nested) {
                                  CompileNestedBlock(nested.Attributes, nested.Elements,
                                                     nested.Location, events);
                              },
                              [&](const AST::AttributedNoteStatement& statement) {
                                  CompileAttributedStatement(statement, events);
                              }},
                   element);
    });
    Current = outer;
    // The closing rest makes the block last exactly up to the end of its material.
    --Pending;
    ReserveEvents(1, location);
    events.PushRest(CurrentTime, 0);
    events.KeepIn(*Module.ListMemory);
    Module.Blocks[index].Events = std::move(events);
}

// A statement with attributes is a block of its own, referenced where the statement is.
template <typename Notes>
void Phrase2IR::CompileStatementBlock(const AST::AttributeList& attributes, SourceLocation location,
                                      std::uint64_t estimate, Notes&& notes, Elements& out) {
    CurrentTime = 0;
    const IR::Index index = AllocBlock();
    ScopedAttributes scope(*this, attributes);
    Module.Blocks[index].Attributes = AttributeStack.back();
    Elements events;
    events.reserve(std::min(estimate, MaxEvents - EventCount));
    ++Pending;
    notes(events);
    --Pending;
    events.KeepIn(*Module.ListMemory);
    Module.Blocks[index].Events = std::move(events);
    CurrentTime = 0;
    ReserveEvents(1, location);
    out.push_back(IR::BlockReference{index});
}

void Phrase2IR::CompileStatement(const AST::NoteSequenceStatement& statement, Elements& out) {
    DefaultDuration = StatementDuration;
    CurrentOctave = StatementOctave;
    if (statement.Attributes.empty()) {
        if (!statement.NoteSequence) {
            throw Exceptions::InvalidArgumentException(
                "Phrase2IR::CompileStatement() : statement without notes");
        }
        CompileSequence(*statement.NoteSequence, out);
        return;
    }
    if (!statement.NoteSequence) {
        CompileStatementBlock(
            statement.Attributes, statement.Location, 0, [](Elements&) {}, out);
        return;
    }
    CompileStatementBlock(
        statement.Attributes, statement.Location, EstimateEvents(*statement.NoteSequence),
        [&](Elements& events) { CompileSequence(*statement.NoteSequence, events); }, out);
}

// As the statement with attributes whose sequence is the run.
void Phrase2IR::CompileAttributedStatement(const AST::AttributedNoteStatement& statement,
                                           Elements& out) {
    DefaultDuration = StatementDuration;
    CurrentOctave = StatementOctave;
    const AST::PlainNoteRun run = AST::RunOf(statement, Text);
    CompileStatementBlock(
        statement.Attributes, statement.StatementLocation, run.Count,
        [&](Elements& events) { CompileRun(run, 1, events); }, out);
}

// As a statement without attributes whose sequence is the run.
void Phrase2IR::CompilePlainStatement(const AST::PlainNoteStatement& statement, Elements& out) {
    DefaultDuration = StatementDuration;
    CurrentOctave = StatementOctave;
    CompileRun(AST::RunOf(statement, Text), 1, out);
}

void Phrase2IR::CompileNestedBlock(const AST::AttributeList& attributes, const BlockElements& block,
                                   SourceLocation location, Elements& out) {
    CurrentTime = 0;
    const IR::Index index = AllocBlock();
    ScopedAttributes scope(*this, attributes);
    ++Pending;
    CompileBlock(block, index, location);
    --Pending;
    CurrentTime = 0;
    ReserveEvents(1, location);
    out.push_back(IR::BlockReference{index});
}

void Phrase2IR::CompileSequence(const AST::NoteSequence& sequence, Elements& out) {
    if (Repeating == 0 || sequence.Notes.size() < 2) {
        for (const auto& item : sequence.Notes) {
            CompileItem(item, out);
        }
        return;
    }
    // Inside a repeat the same sequence is converted again and again: the items that make
    // nothing are found once and passed over from then on, so that a pass costs what it makes.
    const auto [found, added] = ItemsThatMake.try_emplace(&sequence);
    std::vector<std::uint32_t>& items = found->second;
    if (added) {
        for (std::size_t i = 0; i < sequence.Notes.size(); ++i) {
            if (!MakesNothing(sequence.Notes[i])) {
                items.push_back(static_cast<std::uint32_t>(i));
            }
        }
    }
    // The map may grow while the items are converted; its elements stay where they are.
    for (const std::uint32_t i : items) {
        CompileItem(sequence.Notes[i], out);
    }
}

void Phrase2IR::CompileItem(const AST::NoteSequenceItem& item, Elements& out) {
    std::visit(
        Overloaded{
            [&](const AST::NoteAndDuration& note) { CompileNote(note, out); },
            [&](const AST::ParallelNoteSequences& parallel) { CompileParallel(parallel, out); },
            [&](const AST::NoteRepeatEachExpression& repeat) { CompileRepeatEach(repeat, out); },
            [&](const AST::NoteRepeatExpression& repeat) { CompileRepeat(repeat, out); },
            [&](const AST::PlainNoteRun& run) { CompileRun(run, 1, out); }},
        item);
}

void Phrase2IR::CompileNote(const AST::NoteAndDuration& note, Elements& out) {
    std::uint64_t length = static_cast<std::uint64_t>(DefaultDuration);
    if (note.Duration) {
        length = std::visit(Overloaded{[this](const AST::SimpleDuration& simple) -> std::uint64_t {
                                           return Ticks(simple);
                                       },
                                       [this](const AST::SimpleDurationSet& set) {
                                           // Summed in 64 bits so that a long tied set cannot
                                           // wrap; the time check refuses it.
                                           std::uint64_t sum = 0;
                                           for (const auto& duration : set.Durations) {
                                               sum += Ticks(duration);
                                           }
                                           return sum;
                                       }},
                            *note.Duration);
    }
    const std::int64_t clamped = Clamp(length);
    const int sounding = SoundingLength(clamped, note.Attribute);
    const int velocity = Velocity(note.Attribute ? note.Attribute->Accent : 0);
    std::visit(
        Overloaded{[&](const AST::Rest&) { PlaceRest(clamped, sounding, note.Location, out); },
                   [&](const AST::NoteNumber& number) {
                       PlaceNote(clamped, MakeNote(number, velocity, sounding), note.Location, out);
                   },
                   [&](const AST::SimpleChord& chord) {
                       std::vector<IR::Note> values;
                       for (const auto& number : chord.Notes) {
                           values.push_back(MakeNote(number, velocity, sounding));
                       }
                       CheckTime(clamped, note.Location);
                       ReserveEvents(values.size(), note.Location);
                       for (const auto& value : values) {
                           out.PushNote(CurrentTime, value);
                       }
                   }},
        note.Note);
    Advance(clamped);
}

// A note's length as the time checks take it: far past the latest tick, any length is refused
// alike.
[[gnu::always_inline]] inline std::int64_t Phrase2IR::Clamp(std::uint64_t length) {
    return static_cast<std::int64_t>(
        std::min<std::uint64_t>(length, static_cast<std::uint64_t>(MaxTime) + 1));
}

[[gnu::always_inline]] inline void Phrase2IR::CheckTime(std::int64_t length,
                                                        SourceLocation location) const {
    if (CurrentTime + length > MaxTime) {
        ThrowLimit(MessageID::TimeOutOfRange, location, MaxTime);
    }
}

[[gnu::always_inline]] inline void Phrase2IR::PlaceRest(std::int64_t length, int sounding,
                                                        SourceLocation location, Elements& out) {
    CheckTime(length, location);
    ReserveEvents(1, location);
    out.PushRest(CurrentTime, sounding);
}

[[gnu::always_inline]] inline void Phrase2IR::PlaceNote(std::int64_t length, const IR::Note& note,
                                                        SourceLocation location, Elements& out) {
    CheckTime(length, location);
    ReserveEvents(1, location);
    out.PushNote(CurrentTime, note);
}

// The next note inherits the length and starts after it.
[[gnu::always_inline]] inline void Phrase2IR::Advance(std::int64_t length) {
    DefaultDuration = static_cast<int>(length);
    CurrentTime += DefaultDuration;
}

void Phrase2IR::CompileParallel(const AST::ParallelNoteSequences& parallel, Elements& out) {
    const int start = CurrentTime;
    int end = start;
    for (const auto& sequence : parallel.Sequences) {
        CurrentTime = start;
        CompileSequence(sequence, out);
        end = std::max(end, CurrentTime);
    }
    CurrentTime = end;
}

// Everything a pass over a repeat's operand can change. A pass that changes none of it made
// nothing and reported nothing, and every further pass would do the same.
struct Phrase2IR::PassState {
    std::size_t Elements;
    std::size_t Blocks;
    std::size_t Messages;
    std::uint64_t EventCount;
    int CurrentTime;
    int DefaultDuration;
    int CurrentOctave;

    bool operator==(const PassState& other) const {
        return Elements == other.Elements && Blocks == other.Blocks && Messages == other.Messages &&
               EventCount == other.EventCount && CurrentTime == other.CurrentTime &&
               DefaultDuration == other.DefaultDuration && CurrentOctave == other.CurrentOctave;
    }
};

Phrase2IR::PassState Phrase2IR::State(const Elements& out) const {
    return {out.size(),  Module.Blocks.size(), GetMessageCount(), EventCount,
            CurrentTime, DefaultDuration,      CurrentOctave};
}

// A pass that changes nothing ends the passes: every further one would do the same. A single
// pass needs no comparison.
template <typename Pass>
void Phrase2IR::ConvertPasses(std::uint64_t times, const Elements& out, Pass&& pass) {
    if (times == 1) {
        pass();
        return;
    }
    for (std::uint64_t i = 0; i < times; ++i) {
        const PassState before = State(out);
        pass();
        if (State(out) == before) {
            return;
        }
    }
}

template <typename CountOperand>
std::uint64_t Phrase2IR::CheckRepeat(std::uint64_t count, CountOperand&& operandEvents,
                                     SourceLocation location) const {
    if (count > MaxRepeatCount) {
        Throw(MessageID::RepeatCountTooLarge, location,
              {std::to_string(count), std::to_string(MaxRepeatCount)});
    }
    // Refuse a repeat that would take the module past the limit before unrolling any of it,
    // counting the closing rests and block references still to come around it.
    const std::uint64_t committed = AddSaturated(EventCount, Pending);
    const std::uint64_t room = committed >= MaxEvents ? 0 : MaxEvents - committed;
    const std::uint64_t events = count == 0 ? 0 : MultiplySaturated(count, operandEvents());
    if (events > room) {
        Throw(MessageID::TooManyEvents, location, {std::to_string(MaxEvents)});
    }
    return events;
}

// The first repeat of a block that outgrows the room made for it by the guess makes room for
// the whole block at once: growing by doubling would hold up to three times the elements, and
// repeats can make millions of them.
void Phrase2IR::MakeRoom(std::uint64_t count, Elements& out) {
    if (&out != Current.Events || Current.Counted || out.size() + count <= out.capacity()) {
        return;
    }
    Current.Counted = true;
    // Never more than the limit lets the block hold.
    const std::uint64_t exact = std::min(CountBlockEvents(Current.Block, Text.Records),
                                         out.size() + (MaxEvents - EventCount));
    if (exact > out.capacity()) {
        out.reserve(exact);
    }
}

// A run converts from the records the parser made of its groups, as the groups it read: the
// operands of a group start together and the group lasts as long as the longest, a sequence
// in parentheses converts its groups one after another, and repeats unroll their operands as
// repeats of nodes do. No tree of the groups is ever built, so they cost only their elements.
// The records that would make nothing were never made, so every pass of a repeat costs what
// it makes. Each group is converted the given number of times in a row, as a repeat converts
// each of its items, until a pass makes nothing.
void Phrase2IR::CompileRun(const AST::PlainNoteRun& run, std::uint64_t times, Elements& out) {
    RunPositions positions(run);
    CompileGroups(run, run.First, run.First + run.Count, times, positions, out);
}

void Phrase2IR::CompileGroups(const AST::PlainNoteRun& run, std::uint32_t from, std::uint32_t to,
                              std::uint64_t times, RunPositions& positions, Elements& out) {
    if (times == 1) {
        CompileRecords(run, from, to, positions, out);
        return;
    }
    const AST::NoteRecords& records = *run.Records;
    for (std::uint32_t group = from; group < to;) {
        auto next = static_cast<std::uint32_t>(AST::NextRecord(records, group));
        while (next < to && (records[next].Flags & AST::NoteRecord::Joined) != 0) {
            next = static_cast<std::uint32_t>(AST::NextRecord(records, next));
        }
        ConvertRecordPasses(run, group, next, times, positions, out);
        group = next;
    }
}

// The records from..to converted the given number of times, each pass read from where the
// first began, until a pass makes nothing.
void Phrase2IR::ConvertRecordPasses(const AST::PlainNoteRun& run, std::uint32_t from,
                                    std::uint32_t to, std::uint64_t times, RunPositions& positions,
                                    Elements& out) {
    const RunPositions start = positions;
    ConvertPasses(times, out, [&] {
        positions = start;
        CompileRecords(run, from, to, positions, out);
    });
}

// The groups of records from..to, each converted as the group the parser read: the records
// joined to the one before start with it, and the group lasts as long as its longest operand.
void Phrase2IR::CompileRecords(const AST::PlainNoteRun& run, std::uint32_t from, std::uint32_t to,
                               RunPositions& positions, Elements& out) {
    const AST::NoteRecords& records = *run.Records;
    int start = CurrentTime;
    int end = start;
    for (std::uint32_t i = from; i < to;) {
        end = std::max(end, CurrentTime);
        if ((records[i].Flags & AST::NoteRecord::Joined) != 0) {
            CurrentTime = start;
        } else {
            CurrentTime = end;
            start = end;
        }
        i = CompileRecord(run, i, positions, out);
    }
    CurrentTime = std::max(end, CurrentTime);
}

// Converts the node of the record at index and returns the index after it. A note whose record
// does not hold it, or whose record makes a message, is read again from the text and converted
// as its node, which makes exactly that message.
[[gnu::always_inline]] inline std::uint32_t Phrase2IR::CompileRecord(const AST::PlainNoteRun& run,
                                                                     std::uint32_t index,
                                                                     RunPositions& positions,
                                                                     Elements& out) {
    const AST::NoteRecord& record = (*run.Records)[index];
    const char* const text = run.Begin + record.Offset;
    const SourceLocation location =
        positions.At(text, (record.Flags & AST::NoteRecord::LineFed) != 0);
    if (AST::HoldsRecords(record)) {
        return CompileHolder(run, record, index, location, positions, out);
    }
    std::optional<std::uint32_t> ticks;
    if ((record.Flags & AST::NoteRecord::HasLength) != 0) {
        ticks = LengthTicks(record.Length, ModifierOf(record.Flags), record.Modifier);
    }
    const bool octaveInRange = (record.Flags & AST::NoteRecord::HasOctave) == 0 ||
                               (record.Octave >= 0 && record.Octave <= MaxOctave);
    if ((record.Flags & AST::NoteRecord::ReadAgain) != 0 || !octaveInRange ||
        ((record.Flags & AST::NoteRecord::HasLength) != 0 && !ticks)) {
        CompileNoteText(run, text, location, out);
        return index + 1;
    }
    const std::int64_t clamped =
        Clamp(ticks ? *ticks : static_cast<std::uint64_t>(DefaultDuration));
    const int sounding = SoundingLength(clamped, record.Articulation);
    if (record.Name == 'R') {
        PlaceRest(clamped, sounding, location, out);
    } else {
        if ((record.Flags & AST::NoteRecord::HasOctave) != 0) {
            CurrentOctave = record.Octave;
        }
        PlaceNote(clamped,
                  IR::Note{MIDI::NoteNumber(record.Name, record.Minor, CurrentOctave),
                           Velocity(record.Accent), sounding, OffVelocity, location},
                  location, out);
    }
    Advance(clamped);
    return index + 1;
}

void Phrase2IR::CompileNoteText(const AST::PlainNoteRun& run, const char* text,
                                SourceLocation location, Elements& out) {
    Parser::PlainNote reader(text, run.End, location.Line, location.Column, Scratch);
    {
        AST::NoteAndDuration note;
        if (reader.ReadNote(note) == 0) {
            throw std::logic_error("a run of plain notes does not read again");
        }
        CompileNote(note, out);
    }
    Scratch.Reset();
}

// A sequence or a repeat, with the records it holds.
std::uint32_t Phrase2IR::CompileHolder(const AST::PlainNoteRun& run, const AST::NoteRecord& record,
                                       std::uint32_t index, SourceLocation location,
                                       RunPositions& positions, Elements& out) {
    const std::uint32_t first = index + 1;
    const std::uint32_t last = first + record.Length;
    if (record.Name == '(') {
        CompileRecords(run, first, last, positions, out);
    } else {
        CompileRepeatRecords(run, record, location, first, last, positions, out);
    }
    return last;
}

// A repeat of records, checked and unrolled as a repeat of nodes: "*" converts its operand the
// count of times, "%" each group of it (a sequence in parentheses holds groups, any other
// operand is one) the count of times in a row.
void Phrase2IR::CompileRepeatRecords(const AST::PlainNoteRun& run, const AST::NoteRecord& repeat,
                                     SourceLocation location, std::uint32_t first,
                                     std::uint32_t last, RunPositions& positions, Elements& out) {
    const AST::NoteRecords& records = *run.Records;
    const std::uint64_t count = repeat.Modifier;
    MakeRoom(CheckRepeat(
                 count, [&] { return CountRecordEvents(records, first, last); }, location),
             out);
    ++Repeating;
    if (repeat.Name == '%') {
        CompileGroups(run, first, last, count, positions, out);
    } else {
        ConvertRecordPasses(run, first, last, count, positions, out);
    }
    --Repeating;
}

void Phrase2IR::CompileRepeat(const AST::NoteRepeatExpression& repeat, Elements& out) {
    MakeRoom(
        CheckRepeat(
            repeat.Count, [&] { return CountOperandEvents(repeat.Sequences); }, repeat.Location),
        out);
    ++Repeating;
    ConvertPasses(repeat.Count, out, [&] {
        for (const auto& sequence : repeat.Sequences) {
            CompileSequence(sequence, out);
        }
    });
    --Repeating;
}

void Phrase2IR::CompileRepeatEach(const AST::NoteRepeatEachExpression& repeat, Elements& out) {
    MakeRoom(
        CheckRepeat(
            repeat.Count, [&] { return CountOperandEvents(repeat.Sequences); }, repeat.Location),
        out);
    ++Repeating;
    for (const auto& sequence : repeat.Sequences) {
        for (const auto& item : sequence.Notes) {
            if (const auto* run = std::get_if<AST::PlainNoteRun>(&item)) {
                CompileRun(*run, repeat.Count, out);
                continue;
            }
            ConvertPasses(repeat.Count, out, [&] { CompileItem(item, out); });
        }
    }
    --Repeating;
}

std::uint32_t Phrase2IR::Ticks(const AST::SimpleDuration& duration) const {
    LengthModifier kind = LengthModifier::None;
    std::uint32_t modifier = 0;
    if (duration.Modifier) {
        if (const auto* dots = std::get_if<1>(&*duration.Modifier)) {
            kind = LengthModifier::Dots;
            modifier = dots->Count;
        } else {
            kind = LengthModifier::Divisor;
            modifier = std::get<0>(*duration.Modifier).Number;
        }
    }
    const auto ticks = LengthTicks(duration.Base.Number, kind, modifier);
    if (!ticks) {
        Throw(MessageID::InvalidDuration, duration.Location, {DurationText(duration)});
    }
    return *ticks;
}

IR::Note Phrase2IR::MakeNote(const AST::NoteNumber& number, int velocity, int length) {
    if (number.Octave) {
        const int octave = number.Octave->Value;
        if (octave < 0 || octave > MaxOctave) {
            AddMessage({MessageKind::Error,
                        MessageID::OctaveOutOfRange,
                        Module.Name,
                        number.Octave->Location,
                        {std::to_string(octave)}});
        } else {
            CurrentOctave = octave;
        }
    }
    return IR::Note{MIDI::NoteNumber(number.Name.Name, number.Name.Minor, CurrentOctave), velocity,
                    length, OffVelocity, number.Location};
}

// A repeat inside another is checked on every pass of the outer one: its operand is counted
// once.
std::uint64_t
Phrase2IR::CountOperandEvents(const AST::NodeVector<AST::NoteSequence>& operand) const {
    if (Repeating == 0) {
        return CountEvents(operand);
    }
    const auto [found, added] = OperandEvents.try_emplace(&operand, 0);
    if (added) {
        found->second = CountEvents(operand);
    }
    return found->second;
}

[[gnu::always_inline]] inline void Phrase2IR::ReserveEvents(std::uint64_t count,
                                                            SourceLocation location) {
    if (count > MaxEvents - EventCount) {
        ThrowLimit(MessageID::TooManyEvents, location, MaxEvents);
    }
    EventCount += count;
    // A short source can still make a large piece, by its repeats: from here on the heap is
    // set up as for a large source.
    if (EventCount >= LargePieceEvents && !HeapPrepared) {
        HeapPrepared = true;
        Memory::PrepareHeap(EventCount * BytesPerEvent);
    }
}

// Kept out of line, so that the checks around it stay small where every note makes them.
void Phrase2IR::ThrowLimit(MessageID id, SourceLocation location, std::int64_t limit) const {
    Throw(id, location, {std::to_string(limit)});
}

void Phrase2IR::Throw(MessageID id, SourceLocation location, std::vector<std::string> args) const {
    throw Exceptions::MessageException(
        {MessageKind::Error, id, Module.Name, location, std::move(args)});
}

} // namespace TONARC::AST2IR
