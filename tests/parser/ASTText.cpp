/*
 * Renders a parsed module as one line of canonical text and, separately, lists the source
 * positions of its notes, so that tests can compare trees as strings. Text, Item, Operand and
 * ToText recurse into one another down the tree, and the Positions overloads do the same for
 * locations. Nodes held in compact form are first turned back into full ones: runs of plain notes
 * by Expand, small statements and blocks by Whole. Whole finds the phrase's text and records
 * through ShownText, so both public functions that take a module set that pointer for each phrase
 * before they descend into it.
 */
#include "ASTText.h"

#include "parser/PlainNote.h"
#include "syntax_tree/Overloaded.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <variant>

namespace TONARC::Parser::Test {

namespace {

// Control bytes, DEL, quotes and backslashes become \xNN, so a tab shows as \x09 and a quote as
// \x22. The result stays on one line, and a bare quote marks only the ends. Bytes from 0x80 up
// pass unchanged, which keeps UTF-8 text readable.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass the test for
        // control characters below; as an unsigned value it is 195.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '"' || c == '\\') {
            // An escape takes four characters and the closing zero, so eight bytes are enough.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", b);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Text(const AST::Literal& l) {
    // The alternative is chosen by type. std::to_string gives a double six decimals, so 1.5 shows
    // as 1.500000.
    return std::visit(Overloaded{[](std::int32_t v) { return std::to_string(v); },
                                 [](double v) { return std::to_string(v); },
                                 [](const std::string& v) { return Quoted(v); }},
                      l.Value);
}

std::string Text(const AST::AttributeList& attributes) {
    std::string out;
    for (const auto& a : attributes) {
        out += "[" + a.Name;
        // An empty argument list leaves no trace: [b()] and [b] both show as [b].
        if (!a.Arguments.empty()) {
            out += "(";
            for (std::size_t i = 0; i < a.Arguments.size(); ++i) {
                const auto& arg = a.Arguments[i];
                // One branch of the second conditional is a std::string, so the whole conditional
                // is one too, and the first + joins strings instead of adding to a pointer.
                out += (i ? "," : "") + (arg.Name ? *arg.Name + "=" : "") + Text(arg.Value);
            }
            out += ")";
        }
        out += "]";
    }
    return out;
}

// Minor is the balance of sharps and flats: 2 gives "Css", -2 gives "Cff", and 0 gives a plain
// "C", also for marks that cancelled out. An octave the source left out is left out here too.
std::string Text(const AST::NoteNumber& n) {
    std::string out(1, n.Name.Name);
    // The conditionals keep the count from going below zero; a negative one would turn into a huge
    // size and make the string constructor throw.
    out += std::string(n.Name.Minor > 0 ? n.Name.Minor : 0, 's');
    out += std::string(n.Name.Minor < 0 ? -n.Name.Minor : 0, 'f');
    if (n.Octave) {
        out += std::to_string(n.Octave->Value);
    }
    return out;
}

std::string Text(const AST::SimpleDuration& d) {
    std::string out = std::to_string(d.Base.Number);
    if (d.Modifier) {
        // The two modifiers differ in kind: a number after a dot shows as 4.3, a count of dots as
        // 4.. for two of them.
        out += std::visit(
            Overloaded{
                [](const AST::SimpleDurationModifier& m) { return "." + std::to_string(m.Number); },
                [](const AST::SimpleDurationModifierDots& m) { return std::string(m.Count, '.'); }},
            *d.Modifier);
    }
    return out;
}

// The parts come in a fixed order: note, duration after a slash, marks. The marks are stored as
// counts, so the order they were written in is gone: D^!^~ shows as D!^^~.
std::string Text(const AST::NoteAndDuration& n) {
    std::string out =
        std::visit(Overloaded{[](const AST::Rest&) { return std::string("R"); },
                              [](const AST::NoteNumber& nn) { return Text(nn); },
                              [](const AST::SimpleChord&) { return std::string("<chord>"); }},
                   n.Note);
    if (n.Duration) {
        out +=
            "/" + std::visit(Overloaded{[](const AST::SimpleDuration& d) { return Text(d); },
                                        [](const AST::SimpleDurationSet& s) {
                                            // A set keeps its parentheses even around a single
                                            // length, so C/(2) and C/2 stay distinguishable.
                                            std::string set = "(";
                                            for (std::size_t i = 0; i < s.Durations.size(); ++i) {
                                                set += (i ? " " : "") + Text(s.Durations[i]);
                                            }
                                            return set + ")";
                                        }},
                             *n.Duration);
    }
    if (n.Attribute) {
        out += std::string(n.Attribute->Accent, '!') + std::string(n.Attribute->Staccato, '^') +
               std::string(n.Attribute->Tenuto, '~');
    }
    return out;
}

// Looks at the sequence's own items and not at nested ones, which are checked when the recursion
// gets to them. The 4 is the place of PlainNoteRun in the item variant; like the indices 0 to 3
// used below, it must follow any change in the order of the alternatives.
bool HasRuns(const AST::NoteSequence& s) {
    return std::any_of(s.Notes.begin(), s.Notes.end(),
                       [](const AST::NoteSequenceItem& item) { return item.index() == 4; });
}

// Text kept as plain notes that does not read again is a fault of the parser.
void ReadAgain(bool read) {
    if (!read) {
        // An exception stops the comparison at once, so a half-read tree is not shown as if it
        // were the parser's result.
        throw std::logic_error("a run of plain notes does not read again");
    }
}

// Declared ahead because operands and groups nest: ReadOperand calls it for what stands in
// parentheses, and it calls ReadOperand for each operand.
AST::ParallelNoteSequences ReadGroup(Parser::PlainNote& text);

// An operand read again into the sequence the rules build for it: a sequence in parentheses is
// that sequence, located at its first group; a repeat or a note is wrapped in a sequence of its
// own, located where it starts. A repeat is located at its count and holds its operand so.
void ReadOperand(Parser::PlainNote& text, AST::NoteSequence& into) {
    if (text.AtOpen()) {
        // The parenthesis is passed before the location is taken; the other way round the sequence
        // would be located at the parenthesis itself.
        text.Pass();
        into.Location = text.Location();
        // At least one group is read before the closing parenthesis is looked for, in keeping with
        // the syntax, where empty parentheses are an error.
        do {
            into.Notes.emplace_back(std::in_place_index<1>, ReadGroup(text));
        } while (!text.AtClose());
        text.Pass();
        return;
    }
    into.Location = text.Location();
    if (text.AtDigit()) {
        std::uint64_t count = 0;
        // ReadRepeat stores the count and returns the sign that follows it, or 0 if no repeat
        // could be read.
        const char kind = text.ReadRepeat(count);
        ReadAgain(kind != 0);
        // Serves both repeat types, which have the same fields. The recursion fills the sequence
        // in place inside the repeat, so 2 % 3 * C becomes a repeat of 2 whose sequence holds a
        // repeat of 3, whose sequence holds the note.
        auto fill = [&](auto& repeat) {
            repeat.Count = count;
            repeat.Location = into.Location;
            ReadOperand(text, repeat.Sequences.emplace_back());
        };
        // A star makes alternative 3, the repeat of the whole; the other sign makes alternative 2,
        // which Item shows with "%".
        if (kind == '*') {
            fill(std::get<3>(into.Notes.emplace_back(std::in_place_index<3>)));
        } else {
            fill(std::get<2>(into.Notes.emplace_back(std::in_place_index<2>)));
        }
        return;
    }
    // The note is created inside the sequence first and then filled through the reference.
    // ReadNote returning 0 means that no note was read.
    AST::NoteAndDuration& note = std::get<0>(into.Notes.emplace_back(std::in_place_index<0>));
    ReadAgain(text.ReadNote(note) != 0);
}

// A group read again from its text, built as the rules build it: each operand a sequence; the
// group located at its first operand.
AST::ParallelNoteSequences ReadGroup(Parser::PlainNote& text) {
    AST::ParallelNoteSequences group;
    group.Location = text.Location();
    // Join tells whether another operand follows, so C & E & G goes round three times, and a lone
    // C gives a group with one sequence.
    do {
        ReadOperand(text, group.Sequences.emplace_back());
    } while (text.Join());
    return group;
}

// The sequence with every run of plain notes kept as text replaced by the groups it reads to;
// on the heap.
AST::NoteSequence Expand(const AST::NoteSequence& sequence) {
    // Declared first, so that it outlives every node it holds, result's included.
    AST::NodeArena arena;
    AST::NoteSequence result;
    result.Location = sequence.Location;
    for (const auto& item : sequence.Notes) {
        const auto* run = std::get_if<AST::PlainNoteRun>(&item);
        // Anything but a run is copied as it stands. Runs inside a copied group stay there until
        // Operand or Positions reaches the sequence that holds them.
        if (run == nullptr) {
            result.Notes.push_back(item);
            continue;
        }
        // The reader starts from the run's own line and column, so the nodes it makes carry the
        // positions they have in the whole source.
        Parser::PlainNote text(run->Begin, run->End, run->Location.Line, run->Location.Column,
                               arena);
        // The recorded number of groups, not the end of the text, ends the loop. A run over "C D
        // E" with three groups becomes three items, each a group of one sequence.
        for (std::uint32_t i = 0; i < run->Groups; ++i) {
            ReadAgain(text.SkipSeparatorsBefore());
            result.Notes.emplace_back(std::in_place_index<1>, ReadGroup(text));
        }
    }
    // Tied lengths took their memory from the arena: a copy has all of it on the heap.
    AST::NoteSequence copy = result;
    // Returning result itself could move vectors with arena memory out to the caller, and they
    // would dangle as soon as the arena is destroyed here.
    return copy;
}

// True for one item that is not a group, as the parser builds around an operand that is a bare
// note or repeat. Parentheses in the source hold groups, so (C) is no wrapper and keeps its
// parentheses; an empty sequence is none either.
bool IsWrapper(const AST::NoteSequence& s) {
    return s.Notes.size() == 1 && s.Notes[0].index() != 1;
}

std::string Item(const AST::NoteSequenceItem& item);

std::string Operand(const AST::NoteSequence& s) {
    // Runs must go before IsWrapper is asked: a lone run is a single item that is no group, so it
    // would pass for a wrapper and show as "?".
    if (HasRuns(s)) {
        return Operand(Expand(s));
    }
    return IsWrapper(s) ? Item(s.Notes[0]) : "(" + ToText(s) + ")";
}

// Used for groups, joined by "&", and for the operands of repeats, joined by a comma.
std::string Operands(const AST::NodeVector<AST::NoteSequence>& sequences, const char* joiner) {
    std::string out;
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        out += (i ? joiner : "") + Operand(sequences[i]);
    }
    return out;
}

std::string Item(const AST::NoteSequenceItem& item) {
    return std::visit(
        Overloaded{[](const AST::NoteAndDuration& n) { return Text(n); },
                   [](const AST::ParallelNoteSequences& p) { return Operands(p.Sequences, "&"); },
                   [](const AST::NoteRepeatEachExpression& r) {
                       // The operand decides about parentheses: 2 % (C D) shows as 2%(C D), while
                       // 2 % 3 * C shows as 2%3*C, because the inner repeat is the lone item of
                       // its sequence.
                       return std::to_string(r.Count) + "%" + Operands(r.Sequences, ",");
                   },
                   [](const AST::NoteRepeatExpression& r) {
                       return std::to_string(r.Count) + "*" + Operands(r.Sequences, ",");
                   },
                   // Sequences are expanded before their items are shown.
                   [](const AST::PlainNoteRun&) { return std::string("?"); }},
        item);
}

// Where the small statements of the phrase being shown end and keep their records.
const AST::PhraseText* ShownText = nullptr;

// The statement and the block the small forms stand for.
AST::NoteSequenceStatement Whole(const AST::PlainNoteStatement& small) {
    AST::NoteSequence sequence;
    sequence.Location = small.Location;
    // RunOf needs the phrase's text, so ShownText must point to the phrase that holds this
    // statement.
    AST::PlainNoteRun run = AST::RunOf(small, *ShownText);
    // The number of groups is looked up in the phrase's records by First and Count. Expand relies
    // on it to know how many groups to read.
    run.Groups = AST::RecordedGroups(*ShownText->Records, small.First, small.Count);
    sequence.Notes.push_back(run);
    AST::NoteSequenceStatement statement;
    statement.NoteSequence = std::move(sequence);
    // The statement and its sequence have locations of their own: in "[a] C" the statement begins
    // at the bracket and the sequence at the note.
    statement.Location = small.StatementLocation;
    return statement;
}
AST::NoteSequenceStatement Whole(const AST::AttributedNoteStatement& small) {
    const AST::PlainNoteRun run = AST::RunOf(small, *ShownText);
    // Goes by way of the plain form, so the lookup of the groups stands in one place; the
    // attributes are added to the finished statement.
    AST::PlainNoteStatement plain{run.Begin, run.Location, small.StatementLocation, run.First,
                                  run.Count};
    AST::NoteSequenceStatement statement = Whole(plain);
    statement.Attributes = small.Attributes;
    return statement;
}
AST::NoteSequenceBlockWithAttributes Whole(const AST::EmptyBlock& small) {
    AST::NoteSequenceBlockWithAttributes block;
    block.Attributes = small.Attributes;
    block.Location = small.Location;
    // The outer location belongs to the block with its attributes, this one to the block proper;
    // Positions lists both.
    block.Block.Location = small.BlockLocation;
    return block;
}
AST::NoteSequenceBlockWithAttributes Whole(const AST::BlockOfFew& small) {
    AST::NoteSequenceBlockWithAttributes block;
    block.Attributes = small.Attributes;
    block.Location = small.Location;
    block.Block.Location = small.BlockLocation;
    // The elements may be small forms themselves. They are copied as they are and made whole when
    // the recursion reaches them.
    for (const auto& element : small.Elements) {
        block.Block.Sequences.push_back(element);
    }
    return block;
}

std::string Text(const AST::NoteSequenceBlock& b) {
    std::string out = "{";
    for (std::size_t i = 0; i < b.Sequences.size(); ++i) {
        out += i ? " " : "";
        out +=
            std::visit(Overloaded{[](const AST::NoteSequenceStatement& s) {
                                      return Text(s.Attributes) +
                                             (s.NoteSequence ? ToText(*s.NoteSequence) : "<none>") +
                                             ";";
                                  },
                                  [](const AST::Box<AST::NoteSequenceBlockWithAttributes>& w) {
                                      return Text(w->Attributes) + Text(w->Block);
                                  },
                                  [](const auto& small) {
                                      // The full form is put in a block of one, shown by this same
                                      // function, and the outer braces are cut off: "{C D;}" has
                                      // six characters, and the four from index 1 are "C D;". The
                                      // recursion ends because Whole returns one of the two forms
                                      // handled above.
                                      AST::NoteSequenceBlock one;
                                      one.Sequences.emplace_back(Whole(small));
                                      const std::string text = Text(one);
                                      return text.substr(1, text.size() - 2);
                                  }},
                       b.Sequences[i]);
    }
    return out + "}";
}

std::string Text(const AST::CompositionStatement& s) {
    return std::visit(Overloaded{[](const AST::Command& c) {
                                     std::string out = c.Name;
                                     for (std::size_t i = 0; i < c.Arguments.size(); ++i) {
                                         // A space stands before the first argument and commas
                                         // before the others, so a command without arguments is
                                         // its name and ";".
                                         out += (i ? "," : " ") + Text(c.Arguments[i]);
                                     }
                                     return out + ";";
                                 },
                                 [](const AST::TrackListBlock& l) {
                                     std::string out = Text(l.Attributes) + "tracks{";
                                     for (std::size_t i = 0; i < l.Tracks.size(); ++i) {
                                         const auto& t = l.Tracks[i];
                                         out += (i ? " " : "") + Text(t.Attributes) +
                                                std::to_string(t.TrackNumber) + "{";
                                         for (std::size_t j = 0; j < t.Items.size(); ++j) {
                                             out += (j ? " " : "") + Text(t.Items[j].Attributes) +
                                                    t.Items[j].PhraseName + ";";
                                         }
                                         out += "}";
                                     }
                                     return out + "}";
                                 }},
                      s);
}

} // namespace

std::string ToText(const AST::NoteSequence& sequence) {
    // Expand leaves no run among the items, so the second call goes on to the loop.
    if (HasRuns(sequence)) {
        return ToText(Expand(sequence));
    }
    std::string out;
    for (std::size_t i = 0; i < sequence.Notes.size(); ++i) {
        // Only groups belong directly in a statement's or a parenthesised sequence.
        const auto& item = sequence.Notes[i];
        // Anything else at this level is put in angle brackets, so a wrongly built tree shows <C>
        // where C is expected and the comparison fails.
        out += (i ? " " : "") + (item.index() == 1 ? Item(item) : "<" + Item(item) + ">");
    }
    return out;
}

std::string ToText(const AST::Module& module) {
    std::string out;
    for (const auto& p : module.Phrases) {
        // Must come before the block is shown, because Whole reads the small statements through
        // this pointer.
        ShownText = &p.Text;
        out += (out.empty() ? "" : " ") + Text(p.Block.Attributes) + "phrase " + p.Name +
               Text(p.Block.Block);
    }
    // The module keeps phrases and compositions in separate lists, so compositions come last even
    // where the source has them first.
    for (const auto& c : module.Compositions) {
        out += (out.empty() ? "" : " ") + Text(c.Attributes) + "composition " + c.Name + "{";
        for (std::size_t i = 0; i < c.Statements.size(); ++i) {
            out += (i ? " " : "") + Text(c.Statements[i]);
        }
        out += "}";
    }
    return out;
}

namespace {

std::string At(const char* tag, const AST::SourceLocation& l) {
    return std::string(" ") + tag + std::to_string(l.Line) + ":" + std::to_string(l.Column);
}

// The duration, its base number and its modifier are listed apart, so a wrong location in one of
// them shows even where the others are right.
void Positions(const AST::SimpleDuration& d, std::string& out) {
    out += At("d", d.Location) + At("b", d.Base.Location);
    if (d.Modifier) {
        std::visit([&out](const auto& m) { out += At("m", m.Location); }, *d.Modifier);
    }
}

void Positions(const AST::NoteSequence& sequence, std::string& out);

void Positions(const AST::NodeVector<AST::NoteSequence>& sequences, std::string& out) {
    for (const auto& s : sequences) {
        Positions(s, out);
    }
}

void Positions(const AST::NoteSequence& sequence, std::string& out) {
    // The same expansion as in ToText, so notes kept as text list the positions of the nodes they
    // read to.
    if (HasRuns(sequence)) {
        Positions(Expand(sequence), out);
        return;
    }
    out += At("s", sequence.Location);
    for (const auto& item : sequence.Notes) {
        std::visit(
            Overloaded{[&out](const AST::NoteAndDuration& n) {
                           // The note's text comes first as a label, then the tags of its parts:
                           // n, l and o for a note, r for a rest, then duration and marks.
                           out += " " + Text(n) + "@" + std::to_string(n.Location.Line) + ":" +
                                  std::to_string(n.Location.Column);
                           if (const auto* number = std::get_if<AST::NoteNumber>(&n.Note)) {
                               out += At("n", number->Location) + At("l", number->Name.Location);
                               if (number->Octave) {
                                   out += At("o", number->Octave->Location);
                               }
                           } else if (const auto* rest = std::get_if<AST::Rest>(&n.Note)) {
                               out += At("r", rest->Location);
                           }
                           if (n.Duration) {
                               std::visit(Overloaded{[&out](const AST::SimpleDuration& d) {
                                                         Positions(d, out);
                                                     },
                                                     [&out](const AST::SimpleDurationSet& set) {
                                                         out += At("t", set.Location);
                                                         for (const auto& d : set.Durations) {
                                                             Positions(d, out);
                                                         }
                                                     }},
                                          *n.Duration);
                           }
                           if (n.Attribute) {
                               out += At("a", n.Attribute->Location);
                           }
                       },
                       [&out](const AST::ParallelNoteSequences& p) {
                           out += At("p", p.Location);
                           Positions(p.Sequences, out);
                       },
                       [](const AST::PlainNoteRun&) {},
                       [&out](const auto& repeat) {
                           // Both kinds of repeat end up here, as the other alternatives have an
                           // overload of their own.
                           out += At("x", repeat.Location);
                           Positions(repeat.Sequences, out);
                       }},
            item);
    }
}

void Positions(const AST::AttributeList& attributes, std::string& out) {
    for (const auto& a : attributes) {
        out += At("[", a.Location);
    }
}

void Positions(const AST::NoteSequenceBlock& block, std::string& out);

// Where statements, blocks and their attributes begin too, the small forms read as what they
// stand for.
void Positions(const AST::NoteSequenceBlockElement& element, std::string& out) {
    // A small form is turned into its full element and handed to this same function, so it lists
    // exactly what the full form would.
    std::visit(Overloaded{[&out](const AST::NoteSequenceStatement& s) {
                              out += At("S", s.Location);
                              Positions(s.Attributes, out);
                              if (s.NoteSequence) {
                                  Positions(*s.NoteSequence, out);
                              }
                          },
                          [&out](const AST::Box<AST::NoteSequenceBlockWithAttributes>& w) {
                              out += At("{", w->Location);
                              Positions(w->Attributes, out);
                              Positions(w->Block, out);
                          },
                          [&out](const auto& small) {
                              Positions(AST::NoteSequenceBlockElement(Whole(small)), out);
                          }},
               element);
}

void Positions(const AST::NoteSequenceBlock& block, std::string& out) {
    out += At("B", block.Location);
    for (const auto& element : block.Sequences) {
        Positions(element, out);
    }
}

} // namespace

// Covers the phrases' blocks. Compositions and the attributes in front of a phrase are not listed.
std::string NotePositions(const AST::Module& module) {
    std::string out;
    for (const auto& p : module.Phrases) {
        ShownText = &p.Text;
        Positions(p.Block.Block, out);
    }
    return out;
}

} // namespace TONARC::Parser::Test
