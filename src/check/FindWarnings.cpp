/*
 * Finds warnings in a module that has parsed: statements that run on into the next bar, notes that
 * share a phrase's name, and phrases or compositions nobody uses. The syntax tree says what was
 * written, while the source text and the scanner's tokens supply what it lacks, such as
 * indentation, the end of the previous token and the place of a name. The checks collect their
 * results in one list through Add, and Take sorts that list by position and hands it over, so it
 * has to be called last.
 */
#include "FindWarnings.h"

#include "SourceText.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace TONARC::Check {

namespace {

using Message::MessageID;
using Message::MessageItem;
using Message::MessageKind;

class WarningFinder {
  public:
    WarningFinder(const AST::Module& module, const std::string& sourceText,
                  const SourceTokens& tokens)
        : Module(module), Source(sourceText), Tokens(tokens) {
        for (const auto& phrase : module.Phrases) {
            // Filled here because CheckNoteNamedLikePhrase needs the names of all phrases,
            // including those defined after the one being checked.
            PhraseNames.insert(phrase.Name);
        }
    }

    void CheckPhrases() {
        for (const auto& phrase : Module.Phrases) {
            CheckBlock(phrase.Block.Block);
        }
    }

    // Gathers every use in all compositions first and reports afterwards, since a definition may
    // stand before or after its use. A use counts even when the composition it stands in is never
    // used itself.
    void CheckDefinitionsUsed(const std::string& entryPoint) {
        std::set<std::string> played;
        std::set<std::string> inserted;
        bool entryExists = false;
        for (const auto& composition : Module.Compositions) {
            entryExists = entryExists || composition.Name == entryPoint;
            for (const auto& statement : composition.Statements) {
                if (const auto* command = std::get_if<AST::Command>(&statement)) {
                    if (command->Name == "insert" && !command->Arguments.empty()) {
                        // Only a string as first argument names a composition; an insert with
                        // another kind of value adds nothing.
                        if (const auto* name =
                                std::get_if<std::string>(&command->Arguments[0].Value)) {
                            inserted.insert(*name);
                        }
                    }
                    continue;
                }
                for (const auto& track : std::get<AST::TrackListBlock>(statement).Tracks) {
                    for (const auto& item : track.Items) {
                        played.insert(item.PhraseName);
                    }
                }
            }
        }
        // Without the entry point no composition is exempt from the test below, so a source that
        // lacks one gets no warnings about unused definitions.
        if (!entryExists) {
            return;
        }
        for (const auto& phrase : Module.Phrases) {
            if (played.count(phrase.Name) == 0) {
                Add(MessageID::PhraseNeverPlayed,
                    NameAfter(phrase.Block.Location, "phrase", phrase.Name), {phrase.Name});
            }
        }
        for (const auto& composition : Module.Compositions) {
            if (composition.Name != entryPoint && inserted.count(composition.Name) == 0) {
                Add(MessageID::CompositionNeverUsed,
                    NameAfter(composition.Location, "composition", composition.Name),
                    {composition.Name});
            }
        }
    }

    std::vector<MessageItem> Take() {
        // Puts the results of the separate checks into text order; stable, so warnings at the same
        // place keep the order in which they were found.
        std::stable_sort(Found.begin(), Found.end(), [](const auto& a, const auto& b) {
            return std::tie(a.Location.Line, a.Location.Column) <
                   std::tie(b.Location.Line, b.Location.Column);
        });
        // Moves the list out, which leaves the finder without results; a second call must not
        // expect them.
        return std::move(Found);
    }

  private:
    void CheckBlock(const AST::NoteSequenceBlock& block) {
        for (const auto& element : block.Sequences) {
            if (const auto* statement = std::get_if<AST::NoteSequenceStatement>(&element)) {
                if (statement->NoteSequence) {
                    CheckRunOn(*statement->NoteSequence);
                    CheckNoteNamedLikePhrase(*statement);
                }
            } else {
                // The other alternative points to a nested block, which is searched in the same
                // way to any depth.
                CheckBlock(std::get<1>(element)->Block);
            }
        }
    }

    // The groups of a statement start on new lines only where the writer broke a long line,
    // and then the next line is indented further; a line that starts level with the statement
    // reads as a new bar.
    void CheckRunOn(const AST::NoteSequence& sequence) {
        if (sequence.Notes.size() < 2) {
            return;
        }
        const Message::SourceLocation first = LocationOf(sequence.Notes[0]);
        // If something else precedes the first group on its line, such as an opening brace, there
        // is no indentation to compare with.
        if (!StartsItsLine(first)) {
            return;
        }
        for (std::size_t i = 1; i < sequence.Notes.size(); ++i) {
            const Message::SourceLocation here = LocationOf(sequence.Notes[i]);
            // StartsItsLine has to be tested before Indent, which is plain blanks only when
            // nothing else comes before the group. Blanks are compared byte by byte, so a tab does
            // not match spaces.
            if (here.Line == first.Line || !StartsItsLine(here) || Indent(here) != Indent(first)) {
                continue;
            }
            const SourceToken* before = Tokens.LastBefore(Source.ToOffset(here));
            if (before == nullptr) {
                return;
            }
            Add(MessageID::StatementRunsOnIntoNextBar, ToLocation(before->End),
                {std::to_string(here.Line)});
            return;
        }
    }

    void CheckNoteNamedLikePhrase(const AST::NoteSequenceStatement& statement) {
        const AST::NoteSequence& sequence = *statement.NoteSequence;
        // Only a statement that is a single bare letter, such as "A;" where a phrase is called A,
        // can be a mistaken attempt to play that phrase. An attribute, a second note, a duration,
        // an octave or a nonzero Minor shows that a note was meant, and each of these leaves
        // early.
        if (!statement.Attributes.empty() || sequence.Notes.size() != 1) {
            return;
        }
        const auto* group = std::get_if<AST::ParallelNoteSequences>(&sequence.Notes[0]);
        if (group == nullptr || group->Sequences.size() != 1 ||
            group->Sequences[0].Notes.size() != 1) {
            return;
        }
        const auto* note = std::get_if<AST::NoteAndDuration>(&group->Sequences[0].Notes[0]);
        if (note == nullptr || note->Duration || note->Attribute) {
            return;
        }
        const auto* number = std::get_if<AST::NoteNumber>(&note->Note);
        if (number == nullptr || number->Octave || number->Name.Minor != 0) {
            return;
        }
        const std::string letter(1, number->Name.Name);
        if (PhraseNames.count(letter) != 0) {
            Add(MessageID::NoteNamedLikePhrase, number->Name.Location, {letter});
        }
    }

    static Message::SourceLocation LocationOf(const AST::NoteSequenceItem& item) {
        return std::visit([](const auto& node) -> Message::SourceLocation { return node.Location; },
                          item);
    }

    bool StartsItsLine(const Message::SourceLocation& location) const {
        const std::string_view line = Source.GetLine(location.Line);
        // The column is a byte count from 0, so this is the text in front of the location; at
        // column 0 it is empty and the answer is true.
        const std::string_view before =
            line.substr(0, std::min<std::size_t>(location.Column, line.size()));
        return before.find_first_not_of(" \t") == std::string_view::npos;
    }

    std::string_view Indent(const Message::SourceLocation& location) const {
        return Source.GetLine(location.Line).substr(0, location.Column);
    }

    // The position of the name that follows the keyword from the definition's start on.
    Message::SourceLocation NameAfter(const AST::SourceLocation& start, const char* keyword,
                                      const std::string& name) const {
        const Message::SourceLocation from = start;
        const auto& all = Tokens.GetTokens();
        // Stops one token early so that token[1] always exists. Keyword and name must be
        // neighbours, which skips other uses of the same word; if no pair is found, the start of
        // the definition is used.
        for (const SourceToken* token = Tokens.FirstFrom(Source.ToOffset(from));
             token != nullptr && token + 1 < all.data() + all.size(); ++token) {
            if (token->Text == keyword && token[1].Text == name) {
                return ToLocation(token[1].Begin);
            }
        }
        return from;
    }

    Message::SourceLocation ToLocation(std::size_t offset) const {
        const Position position = Source.ToPosition(offset);
        // A Position counts characters from 1, but a location needs bytes from 0, so the column is
        // measured from the line's first byte: offset 46 on a line that starts at 40 gives 6.
        const std::size_t lineStart = Source.ToOffset({position.Line, 0});
        return {position.Line, offset - lineStart};
    }

    void Add(MessageID id, Message::SourceLocation location, std::vector<std::string> args) {
        // Every finding starts as a warning; CheckSource may drop it or raise it to an error
        // later.
        Found.push_back({MessageKind::Warning, id, Module.Name, location, std::move(args)});
    }

    const AST::Module& Module;
    SourceText Source;
    const SourceTokens& Tokens;
    std::set<std::string> PhraseNames;
    std::vector<MessageItem> Found;
};

} // namespace

std::vector<MessageItem> FindWarnings(const AST::Module& module, const std::string& sourceText,
                                      const SourceTokens& tokens, const std::string& entryPoint) {
    WarningFinder finder(module, sourceText, tokens);
    finder.CheckPhrases();
    finder.CheckDefinitionsUsed(entryPoint);
    return finder.Take();
}

} // namespace TONARC::Check
