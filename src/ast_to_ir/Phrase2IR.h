#pragma once

#include "diagnostics/CompilerBase.h"
#include "ir/IR.h"
#include "syntax_tree/AST.h"

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace TONARC::Parser {
class PlainNote;
}

namespace TONARC::AST2IR {

/// The statements and blocks of a block: its list, or the few a small block holds.
struct BlockElements {
    const AST::ChunkList<AST::NoteSequenceBlockElement>* List = nullptr;
    const AST::ExactList<AST::NoteSequenceBlockElement>* Few = nullptr;

    BlockElements() = default;
    BlockElements(const AST::NoteSequenceBlock& block) : List(&block.Sequences) {}
    BlockElements(const AST::ExactList<AST::NoteSequenceBlockElement>& few) : Few(&few) {}

    template <typename F> void ForEach(F&& f) const {
        if (Few != nullptr) {
            for (const auto& element : *Few) {
                f(element);
            }
        } else if (List != nullptr) {
            for (const auto& element : *List) {
                f(element);
            }
        }
    }
};

/// Converts one phrase into timed blocks: its root block, plus one block per nested block and
/// per statement that carries attributes, each referenced from its parent.
class Phrase2IR : public Compiler::CompilerBase {
  public:
    /// eventCount is the number of block elements the module's blocks already hold.
    Phrase2IR(Message::MessageCallback callback, IR::Module& module, std::uint64_t eventCount);

    /// Fills the block at root, which the caller has just appended; true without errors.
    bool Compile(const AST::Phrase& phrase, IR::Index root);

    /// Block elements in all blocks of the module, including the ones added here.
    std::uint64_t GetEventCount() const { return EventCount; }

  private:
    using Elements = IR::ElementList;

    class ScopedAttributes;
    struct PassState;

    PassState State(const Elements& out) const;
    /// Runs the pass the given number of times, or until a pass changes nothing.
    template <typename Pass>
    void ConvertPasses(std::uint64_t times, const Elements& out, Pass&& pass);
    IR::Index AllocBlock();
    void CompileBlock(const BlockElements& block, IR::Index index,
                      Message::SourceLocation location);
    void CompileStatement(const AST::NoteSequenceStatement& statement, Elements& out);
    template <typename Notes>
    void CompileStatementBlock(const AST::AttributeList& attributes,
                               Message::SourceLocation location, std::uint64_t estimate,
                               Notes&& notes, Elements& out);
    void CompilePlainStatement(const AST::PlainNoteStatement& statement, Elements& out);
    void CompileAttributedStatement(const AST::AttributedNoteStatement& statement, Elements& out);
    void CompileNestedBlock(const AST::AttributeList& attributes, const BlockElements& block,
                            Message::SourceLocation location, Elements& out);
    void CompileSequence(const AST::NoteSequence& sequence, Elements& out);
    void CompileItem(const AST::NoteSequenceItem& item, Elements& out);
    void CompileNote(const AST::NoteAndDuration& note, Elements& out);
    void CompileParallel(const AST::ParallelNoteSequences& parallel, Elements& out);
    void CompileRepeat(const AST::NoteRepeatExpression& repeat, Elements& out);
    void CompileRepeatEach(const AST::NoteRepeatEachExpression& repeat, Elements& out);
    class RunPositions;
    void CompileRun(const AST::PlainNoteRun& run, std::uint64_t times, Elements& out);
    void CompileGroups(const AST::PlainNoteRun& run, std::uint32_t from, std::uint32_t to,
                       std::uint64_t times, RunPositions& positions, Elements& out);
    void ConvertRecordPasses(const AST::PlainNoteRun& run, std::uint32_t from, std::uint32_t to,
                             std::uint64_t times, RunPositions& positions, Elements& out);
    void CompileRecords(const AST::PlainNoteRun& run, std::uint32_t from, std::uint32_t to,
                        RunPositions& positions, Elements& out);
    std::uint32_t CompileRecord(const AST::PlainNoteRun& run, std::uint32_t index,
                                RunPositions& positions, Elements& out);
    void CompileNoteText(const AST::PlainNoteRun& run, const char* text,
                         Message::SourceLocation location, Elements& out);
    std::uint32_t CompileHolder(const AST::PlainNoteRun& run, const AST::NoteRecord& record,
                                std::uint32_t index, Message::SourceLocation location,
                                RunPositions& positions, Elements& out);
    void CompileRepeatRecords(const AST::PlainNoteRun& run, const AST::NoteRecord& repeat,
                              Message::SourceLocation location, std::uint32_t first,
                              std::uint32_t last, RunPositions& positions, Elements& out);
    static std::int64_t Clamp(std::uint64_t length);
    void CheckTime(std::int64_t length, Message::SourceLocation location) const;
    void PlaceRest(std::int64_t length, int sounding, Message::SourceLocation location,
                   Elements& out);
    void PlaceNote(std::int64_t length, const IR::Note& note, Message::SourceLocation location,
                   Elements& out);
    void Advance(std::int64_t length);

    std::uint32_t Ticks(const AST::SimpleDuration& duration) const;
    IR::Note MakeNote(const AST::NoteNumber& number, int velocity, int length);
    /// Returns the number of elements the repeat makes, of an operand that makes the number
    /// operandEvents() gives once; throws messages 13 and 69.
    template <typename CountOperand>
    std::uint64_t CheckRepeat(std::uint64_t count, CountOperand&& operandEvents,
                              Message::SourceLocation location) const;
    void MakeRoom(std::uint64_t count, Elements& out);
    std::uint64_t CountOperandEvents(const AST::NodeVector<AST::NoteSequence>& operand) const;
    /// Counts elements about to be appended; throws message 69 past the limit.
    void ReserveEvents(std::uint64_t count, Message::SourceLocation location);
    [[noreturn]] void Throw(Message::MessageID id, Message::SourceLocation location,
                            std::vector<std::string> args) const;
    /// Throws the message with the limit as its one argument.
    [[noreturn, gnu::cold, gnu::noinline]] void
    ThrowLimit(Message::MessageID id, Message::SourceLocation location, std::int64_t limit) const;

    IR::Module& Module;
    /// Where the runs of the phrase's small statements end and keep their records.
    AST::PhraseText Text;
    // The lists share their attributes with the syntax tree, which is given up after the
    // phrase: the blocks are then their only holders.
    std::deque<AST::AttributeList> AttributeStack;
    // Every statement starts out with notes a quarter long (in ticks) in octave 5.
    static constexpr int StatementDuration = 960;
    static constexpr int StatementOctave = 5;

    int CurrentTime = 0;
    int DefaultDuration = StatementDuration;
    int CurrentOctave = StatementOctave;
    std::uint64_t EventCount;
    /// Closing rests and block references that the blocks and statements being converted
    /// will still add.
    std::uint64_t Pending = 0;
    /// The block being converted, its elements, and whether room has been made for all of
    /// them.
    struct BlockInProgress {
        BlockElements Block;
        Elements* Events = nullptr;
        bool Counted = false;
    };
    BlockInProgress Current;
    /// How many repeats are being unrolled around the item being converted.
    int Repeating = 0;
    /// Per sequence converted inside a repeat, the positions of its items that make something.
    std::unordered_map<const AST::NoteSequence*, std::vector<std::uint32_t>> ItemsThatMake;
    /// Per repeat operand counted inside a repeat, the elements one pass over it makes.
    mutable std::unordered_map<const AST::NodeVector<AST::NoteSequence>*, std::uint64_t>
        OperandEvents;
    bool HeapPrepared = false;
    /// The nodes of a group of plain notes read again from the text, while it is converted.
    AST::NodeArena Scratch;
};

} // namespace TONARC::AST2IR
