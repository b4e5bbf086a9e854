// Small sources that try to make the compiler run for ever, place without end or write what a
// MIDI file cannot hold: each ends in time, within an address-space limit, with one message.

#include "../driver/TempDirectory.h"
#include "RunProgram.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace TONARC::EndToEnd {
namespace {

namespace fs = std::filesystem;
using Driver::Testing::ReadBytes;
using Driver::Testing::TempDirectory;
using Driver::Testing::WriteBytes;

const std::string Executable = TONARC_EXECUTABLE;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers reserve far more address space than they use and slow everything down: the
// address space is left unlimited, and the cases that take seconds even in a release build are
// not run.
constexpr bool Sanitized = true;
constexpr double Slowdown = 40;
#elif defined(__OPTIMIZE__)
constexpr bool Sanitized = false;
constexpr double Slowdown = 1;
#else
constexpr bool Sanitized = false;
constexpr double Slowdown = 15;
#endif

constexpr rlim_t AddressSpaceLimit = rlim_t{4} << 30;

// Runs tonarc in the directory under the address-space limit, and kills it at the deadline.
RunResult RunLimited(const TempDirectory& directory, const std::string& input, double seconds) {
    RunOptions options;
    options.AddressSpace = Sanitized ? RLIM_INFINITY : AddressSpaceLimit;
    options.TimeoutSeconds = seconds * Slowdown;
    return RunProgram(directory.GetPath(), Executable, {input}, options);
}

// Compositions C0 to C<levels - 1> each insert the next one twice; the last holds the leaf.
std::string Doubling(int levels, const std::string& leaf) {
    std::string text;
    for (int i = 0; i < levels; ++i) {
        const std::string next = "C" + std::to_string(i + 1);
        text += "composition C" + std::to_string(i) + " { insert " + next + "; insert " + next +
                "; }\n";
    }
    return text + "composition C" + std::to_string(levels) + " { " + leaf + " }\n";
}

std::string Repeated(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

struct HostileCase {
    // The test's name.
    const char* Name;
    std::function<std::string()> Source;
    int Status;
    // Standard error exactly, for a source named h.txt.
    std::string Err;
    // Seconds allowed in a release build.
    double Seconds;
    // Takes seconds even in a release build.
    bool Heavy = false;
    // The most memory it may take, in MiB; 0 for no check beyond the address-space limit.
    long PeakMiB = 0;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.Name; }

const std::string MainPlaysP = "composition Main { tracks { 0 { P; } } }\n";

std::vector<HostileCase> HostileCases() {
    const std::string tooManyInserts =
        "error: too many compositions inserted (must be <= 16777216)";
    const std::string keyTooHigh =
        "h.txt(1): error: note key '128' is out of range (must be between 0 and 127)\n";
    return {
        {"EmptyLeafDoubling", // inserts doubling 254 times down to an empty composition
         [] { return Doubling(254, "") + "composition Main { insert C0; }\n"; }, 1,
         "h.txt(254): " + tooManyInserts + "\n", 5, true},
        {"TempoLeafDoubling", // inserts doubling down to a tempo
         [] { return Doubling(254, "tempo 120;") + "composition Main { insert C0; }\n"; }, 1,
         "h.txt(254): " + tooManyInserts + "\n", 8, true},
        {"NoteLeafDoubling", // inserts doubling down to a note
         [] {
             return "phrase P { C/3840; }\n" + Doubling(254, "tracks { 0 { P; } }") +
                    "composition Main { insert C0; }\n";
         },
         1, "h.txt(255): " + tooManyInserts + "\n", 10, true},
        {"ThreeNoteLeafDoubling", // inserts doubling down to three notes, until the time runs out
         [] {
             return "phrase P { C D E; }\n" + Doubling(254, "tracks { 0 { P; } }") +
                    "composition Main { insert C0; }\n";
         },
         1, "h.txt: error: time is out of range (must be <= 2147483647 ticks)\n", 5},
        {"MillionNotesTwelveTimes", // a million-note phrase played twelve times
         [] {
             return "phrase P { " + Repeated("C/3840 ", 1000000) +
                    "; }\ncomposition Main { tracks { 0 { " + Repeated("P; ", 12) + "} } }\n";
         },
         1, "h.txt: error: too many events (must be <= 16777216)\n", 8, true},
        {"TwoHundredMegabytePhrase", // one phrase of 200 MB, refused at the note one too many
         [] {
             const std::string line = "C/8 D/8 E/8 F/8 G/8 A/8 B/8 C6/8\n";
             return "phrase P {\n" + Repeated(line, 200000000 / line.size()) +
                    ";\n}\ncomposition Main { tracks { 0 { P; } } }\n";
         },
         1, "h.txt(2097154): error: too many events (must be <= 16777216)\n", 5, true, 1024},
        {"DeepRepeatsOfEveryNote", // two million notes, each in four repeats: no tree of them
         [] {
             return "phrase P { " + Repeated("1*(1*(1*(1*(C))))", 2000000) +
                    "; }\ncomposition Main { tracks { 0 { P; } } }\n";
         },
         0, "", 5, true, 384},
        {"ZeroRepeatsOfEveryNote", // eight million repeats that make nothing cost nothing
         [] {
             return "phrase P { " + Repeated("0*C ", 8000000) +
                    "D; }\ncomposition Main { tracks { 0 { P; } } }\n";
         },
         0, "", 3, true, 64},
        {"RepeatsPastTheEventLimit", // refused before any of it is unrolled
         [] {
             return "phrase P { 64*(64*(64*(64*C/64))); }\n"
                    "composition Main { tracks { 0 { P; } } }\n";
         },
         1, "h.txt(1): error: too many events (must be <= 16777216)\n", 1, false, 64},
        // Statements and blocks of one phrase, whose tree is held while it is converted.
        {"TwoMillionStatements", // a phrase of two million statements of one note each
         [] {
             return "phrase P { " + Repeated("C;", 2000000) +
                    " }\ncomposition Main { tracks { 0 { P; } } }\n";
         },
         0, "", 12, true, 200},
        {"TwoMillionEmptyBlocks", // a phrase of two million empty blocks
         [] {
             return "phrase P { C; " + Repeated("{}", 2000000) +
                    " }\ncomposition Main { tracks { 0 { P; } } }\n";
         },
         0, "", 12, true, 260},
        {"MillionMutedEmptyBlocks", // empty blocks with attributes, each played
         [] {
             return "phrase P { C; " + Repeated("[mute]{}", 1000000) +
                    " }\ncomposition Main { tracks { 0 { P; } } }\n";
         },
         0, "", 12, true, 235},
        // Statements with attributes, a block each: about 175 B per statement, so 330 MiB for
        // 1.5 million holds the 8.4 million a phrase keeps, or the module converts, to 1.9 GiB.
        {"MillionAndAHalfMutedStatements", // "[mute]C;", the statement at its first attribute
         [] { return "phrase P { " + Repeated("[mute]C;", 1500000) + " }\n" + MainPlaysP; }, 0, "",
         12, true, 330},
        {"MillionAndAHalfMutedLines", // "[mute] C/64;" a line each, the statement before it
         [] { return "phrase P {\n" + Repeated("[mute] C/64;\n", 1500000) + "}\n" + MainPlaysP; },
         0, "", 12, true, 330},
        // Eight attributes on each statement, all held until the phrase is converted: a short
        // list costs one block just as long as its bytes, a byte for a run of one name at one
        // position and about two bytes for each short name that differs from the one before.
        {"ThreeHundredThousandStatementsOfEightMutes", // "[mute,mute,...]C;"
         [] {
             return "phrase P { " +
                    Repeated("[mute,mute,mute,mute,mute,mute,mute,mute]C;", 300000) + " }\n" +
                    MainPlaysP;
         },
         0, "", 12, true, 80},
        {"ThreeHundredThousandStatementsOfEightNames", // "[a,b,...,h]C;", refused when played
         [] {
             return "phrase P { " + Repeated("[a,b,c,d,e,f,g,h]C;", 300000) + " }\n" + MainPlaysP;
         },
         1, "h.txt(1): error: invalid attribute 'a'\n", 12, true, 80},
        {"QuarterMillionNestedBlocks", // four blocks around each of a quarter million notes
         [] {
             return "phrase P { " + Repeated("{{{{C;}}}}", 250000) +
                    " }\ncomposition Main { tracks { 0 { P; } } }\n";
         },
         0, "", 12, true, 240},
        // Small nested blocks, each with its converted block: under 300 B per block of two
        // statements, so that the 4.2 million such blocks a phrase keeps before the event limit
        // stay well under 2 GiB; each bound fails where a block of a few keeps a box and a list
        // that grows in chunks.
        {"HalfAMillionBlocksOfTwoStatements", // "{C;D;}"
         [] { return "phrase P { " + Repeated("{C;D;}", 500000) + " }\n" + MainPlaysP; }, 0, "", 12,
         true, 170},
        {"HalfAMillionMutedBlocksOfTwoStatements", // "[mute]{C;D;}", the list on the block
         [] { return "phrase P { " + Repeated("[mute]{C;D;}", 500000) + " }\n" + MainPlaysP; }, 0,
         "", 12, true, 200},
        {"TwoHundredThousandBlocksOfTwoBlocks", // "{{C;D;}{E;F;}}", nested a level deeper
         [] { return "phrase P { " + Repeated("{{C;D;}{E;F;}}", 200000) + " }\n" + MainPlaysP; }, 0,
         "", 12, true, 170},
        {"EmptyBlocksPastTheEventLimit", // more empty blocks than their events let a module hold
         [] {
             return "phrase P {\n{\n" + Repeated("{}\n", 8388700) +
                    "}\n}\ncomposition Main { tracks { 0 { P; } } }\n";
         },
         1, "h.txt(8388611): error: too many events (must be <= 16777216)\n", 12, true, 1100},
        {"BlocksOfANotePastTheEventLimit", // the part past the limit is parsed but not kept
         [] {
             return "phrase P {\n" + Repeated("{C;}\n", 9000000) +
                    "}\ncomposition Main { tracks { 0 { P; } } }\n";
         },
         1, "h.txt(5592407): error: too many events (must be <= 16777216)\n", 12, true, 1300},
        {"MillionEmptyTracks", // a composition of a million empty track blocks
         [] {
             return "phrase P { C; }\ncomposition Main { tracks { " + Repeated("0{}", 1000000) +
                    " } }\n";
         },
         0, "", 12, true, 128},
        // The bound holds the test's own copy of the expected lines, which the child shares
        // until it starts; a million kept messages would take it past.
        {"InvalidCommandInsertedMillionsOfTimes", // reported at every insert, kept nowhere
         [] { return Doubling(20, "x;") + "composition Main { insert C0; }\n"; }, 1,
         Repeated("h.txt(21): error: invalid command 'x'\n", 1 << 20), 10, true, 128},
        // Compositions are converted while they are parsed into a compact form: items, tracks,
        // commands and compositions cost a few bytes each, whatever their number. Each bound
        // is below 8 bytes per byte of source, so a source of 256 MiB stays under 2 GiB, and
        // each would fail if items, tracks or commands were held as syntax trees too.
        {"SixMillionItemsOfAnEmptyPhrase", // items that play a phrase of nothing
         [] {
             return "phrase E { }\nphrase P { C; }\ncomposition Main { tracks { 0 { P; " +
                    Repeated("E;", 6000000) + " } } }\n";
         },
         0, "", 12, true, 64},
        {"EightMillionItemsPlayed", // as many one-note items as the event limit lets play
         [] {
             return "phrase P { C/64; }\ncomposition Main { tracks { 0 { " +
                    Repeated("P;", 8000000) + " } } }\n";
         },
         0, "", 12, true, 320},
        {"MillionAndAHalfAttributedItemsNotPlayed", // checked and counted, but given no copy
         [] {
             return "phrase P { C D E F G A B C; }\ncomposition X { tracks { 0 { " +
                    Repeated("[mute]P;", 1500000) + " } } }\n" + MainPlaysP;
         },
         0, "", 12, true, 200},
        {"MillionPhrasesNotThere", // items that name phrases, each another, none of them there
         [] {
             std::string text = "phrase P { C; }\ncomposition X { tracks { 0 { ";
             for (int i = 0; i < 1000000; ++i) {
                 text += "A" + std::to_string(i) + ";";
             }
             return text + " } } }\n" + MainPlaysP;
         },
         1, "h.txt(2): error: cannot find a phrase named 'A0'\n", 12, true, 88},
        {"TwoMillionMutedItemsOfNothing", // played, but a copy of nothing changes nothing
         [] {
             return "phrase E { }\nphrase P { C; }\ncomposition Main { tracks { 0 { P; " +
                    Repeated("[mute]E;", 2000000) + " } } }\n";
         },
         0, "", 12, true, 100},
        {"FourMillionEmptyTracks", // track blocks, each a few bytes of source
         [] {
             return "phrase P { C; }\ncomposition Main { tracks { " + Repeated("0{}", 4000000) +
                    " } }\n";
         },
         0, "", 12, true, 88},
        // Track lists and tracks of few parts, each a few bytes of source, cost a few bytes
        // each too: none takes a block of the heap of its own. Each bound is below 7 bytes per
        // byte of source.
        {"MillionTrackLists", // lists of one empty track each
         [] {
             return "phrase P { C; }\ncomposition Main { " + Repeated("tracks{0{}}", 1000000) +
                    " }\n";
         },
         0, "", 12, true, 74},
        {"MillionTrackListsOfTwoTracks", // lists of two empty tracks each
         [] {
             return "phrase P { C; }\ncomposition Main { " + Repeated("tracks{0{}1{}}", 1000000) +
                    " }\n";
         },
         0, "", 12, true, 94},
        {"MillionTrackListsOfOneItem", // lists of one track of one item each
         [] {
             return "phrase E { }\ncomposition Main { " + Repeated("tracks{0{E;}}", 1000000) +
                    " }\n";
         },
         0, "", 12, true, 87},
        {"TwoMillionTracksOfOneItem", // tracks of one item each in one list
         [] {
             return "phrase E { }\ncomposition Main { tracks { " + Repeated("0{E;}", 2000000) +
                    " } }\n";
         },
         0, "", 12, true, 66},
        {"FourMillionCommandsNotPlayed", // commands kept for a composition nothing inserts
         [] {
             return "phrase P { C; }\ncomposition X { " + Repeated("key C;", 4000000) +
                    " }\ncomposition Main { tracks { 0 { P; } } }\n";
         },
         0, "", 12, true, 176},
        // Placed tempo and key-signature events are held in the eight bytes of the event,
        // whatever the number of them.
        {"TwoMillionTemposPlayed", // set-tempo events, one per command
         [] {
             return "phrase P { C; }\ncomposition Main { " + Repeated("tempo 9;", 2000000) +
                    " tracks { 0 { P; } } }\n";
         },
         0, "", 12, true, 112},
        {"TwoMillionKeysPlayed", // key-signature events, one per command
         [] {
             return "phrase P { C; }\ncomposition Main { " + Repeated("key Bf;", 2000000) +
                    " tracks { 0 { P; } } }\n";
         },
         0, "", 12, true, 112},
        {"MillionUniqueCompositions", // compositions of their own names, each empty
         [] {
             std::string text = "phrase P { C; }\n";
             for (int i = 0; i < 1000000; ++i) {
                 text += "composition A" + std::to_string(i) + "{}";
             }
             return text + "\ncomposition Main { tracks { 0 { P; } } }\n";
         },
         0, "", 12, true, 128},
        {"TwoMillionDistinctEmptyPhrases", // names too long to be held in place, each once
         [] {
             std::string text;
             for (int i = 0; i < 2000000; ++i) {
                 text += "phrase Abcdefgh" + std::to_string(i) + "{}";
             }
             return text + "\nphrase P { C; }\n" + MainPlaysP;
         },
         0, "", 12, true, 250},
        {"DoublingPastDepthLimit", // inserts doubling past the depth limit
         [] { return Doubling(300, "") + "composition Main { insert C0; }\n"; }, 1,
         "h.txt(255): error: nesting is too deep (must be <= 256 levels)\n", 2},
        {"BadKeyInsertedThrice", // a key out of range in a composition inserted three times
         [] {
             return "phrase P { C Gs10 Cf0; }\ncomposition X { tracks { 0 { P; } } }\n"
                    "composition Main { insert X; insert X; insert X; }\n";
         },
         1, keyTooHigh, 2},
        {"TimeOverflowInsertedThrice", // time running out in a composition inserted three times
         [] {
             return "phrase L { 100 * (100 * (27 * R/1)) C; }\n"
                    "composition X { tracks { 0 { L; } } }\n"
                    "composition Main { insert X; insert X; insert X; }\n";
         },
         1, "h.txt: error: time is out of range (must be <= 2147483647 ticks)\n", 2},
        {"LongSilence", // a long silence
         [] {
             return "phrase P { 100 * (100 * (7 * R/1)) C; }\n"
                    "composition Main { tracks { 0 { P; } } }\n";
         },
         1,
         "h.txt: error: time between events of track 0 is too long (268800000 ticks, must be <= "
         "268435455)\n",
         2},
        {"LongNote", // a long note
         [] {
             return "phrase P { C/(" + Repeated("1 ", 80000) +
                    "); }\ncomposition Main { tracks { 3 { P; } } }\n";
         },
         1,
         "h.txt: error: time between events of track 3 is too long (276480000 ticks, must be <= "
         "268435455)\n",
         2},
        {"LongestGapPlusOne", // the longest gap and one tick more
         [] {
             return "phrase P { 100 * (100 * (6 * R/1)) 99 * (100 * R/1) 5 * R/1 52 * (5 * R/3840) "
                    "C; }\ncomposition Main { tracks { 0 { P; } } }\n";
         },
         1,
         "h.txt: error: time between events of track 0 is too long (268435460 ticks, must be <= "
         "268435455)\n",
         2},
        {"CFlatOctave0", // C flat in octave 0
         [] { return "phrase P { C D\n  Cf0; }\ncomposition Main { tracks { 0 { P; } } }\n"; }, 1,
         "h.txt(2): error: note key '-1' is out of range (must be between 0 and 127)\n", 2},
        {"GSharpOctave10", // G sharp in octave 10
         [] { return "phrase P { Gs10; }\ncomposition Main { tracks { 0 { P; } } }\n"; }, 1,
         keyTooHigh, 2},
        {"ChordSecondNoteOutOfRange", // a chord whose second note is out of range
         [] {
             return "phrase P { C &\n Gs10 & Cf0; }\ncomposition Main { tracks { 0 { P; } } }\n";
         },
         1, "h.txt(2): error: note key '128' is out of range (must be between 0 and 127)\n", 2},
        {"TempoTooFast", // a tempo too fast to write
         [] { return "composition Main {\n tempo 60000001; }\n"; }, 1,
         "h.txt(2): error: invalid tempo value '60000001'\n", 2},
        {"BadKeyNeverPlayed", // a key out of range in a phrase nothing plays
         [] {
             return "phrase P { Gs10; }\nphrase Q { C; }\n"
                    "composition Main { tracks { 0 { Q; } } }\n";
         },
         0, "", 2},
        // Attributes, which no limit bounds: each bound holds a 256 MiB source to 2 GiB.
        {"TwoMillionMutesOnOneStatement", // 12 MB of "[mute]" before one note
         [] { return "phrase P { " + Repeated("[mute]", 2000000) + " C; }\n" + MainPlaysP; }, 0, "",
         12, true, 80},
        {"TwoMillionMutesInOneList", // the same in one list: "[mute, mute, ...]"
         [] { return "phrase P { [mute" + Repeated(", mute", 2000000) + "] C; }\n" + MainPlaysP; },
         0, "", 12, true, 80},
        {"MillionVelocitiesOnOneStatement", // an argument each: "[velocity(1)]"
         [] { return "phrase P { " + Repeated("[velocity(1)]", 1000000) + " C; }\n" + MainPlaysP; },
         0, "", 12, true, 64},
        {"MillionNamedArguments", // "[velocity(value=1)]"
         [] {
             return "phrase P { " + Repeated("[velocity(value=1)]", 1000000) + " C; }\n" +
                    MainPlaysP;
         },
         0, "", 12, true, 128},
        {"MutesOnEveryKindOfNode", // 400,000 on a phrase, a composition, a list, a track, an item
         [] {
             const std::string mutes = Repeated("[mute]", 400000);
             return mutes + "phrase P { C; }\n" + mutes + "composition Main { " + mutes +
                    "tracks { " + mutes + "0 { " + mutes + "P; } } }\n";
         },
         0, "", 12, true, 80},
        {"FiveMillionArgumentsOnOneAttribute", // refused, after counting them
         [] {
             return "phrase P { [velocity(1" + Repeated(",1", 5000000) + ")] C; }\n" + MainPlaysP;
         },
         1,
         "h.txt(1): error: wrong number of arguments passed to attribute 'velocity'; 1 expected, "
         "5000001 found\n",
         12, true, 64},
        // A command goes to its composition from its name on, each argument as soon as it is
        // read, into a stream of a few bytes per command and argument, so that neither a
        // command of millions of arguments nor millions of commands are ever held whole.
        // tonarc takes 2 bytes per byte of source, the source included, and 5 for distinct
        // texts, each kept once. The bounds leave room for the test's own 40 MiB, which the
        // child shares until it starts, and each would fail if a command's arguments were kept
        // until its ";" or as records of a fixed size.
        {"FiveMillionArgumentsOfOneCommand", // "tempo 1,1,...", for a composition not played
         [] {
             return "phrase P { C; }\ncomposition X { tempo 1" + Repeated(",1", 5000000) + "; }\n" +
                    MainPlaysP;
         },
         0, "", 12, true, 64},
        {"FiveMillionArgumentsPlayed", // refused with their count, one argument per line
         [] {
             return "phrase P { C; }\ncomposition Main { tempo 1" + Repeated(",\n1", 5000000) +
                    "; tracks { 0 { P; } } }\n";
         },
         1,
         "h.txt(2): error: wrong number of arguments passed to command 'tempo'; 1 expected, "
         "5000001 found\n",
         12, true, 64},
        {"FiveMillionNamesAsArguments", // "tempo a,a,...": one text, kept once
         [] {
             return "phrase P { C; }\ncomposition X { tempo a" + Repeated(",a", 5000000) + "; }\n" +
                    MainPlaysP;
         },
         0, "", 12, true, 64},
        {"MillionDistinctTextArguments", // "tempo "a0","a1",...": each text kept once
         [] {
             std::string text = "phrase P { C; }\ncomposition X { tempo \"\"";
             for (int i = 0; i < 1000000; ++i) {
                 text += ",\"a" + std::to_string(i) + "\"";
             }
             return text + "; }\n" + MainPlaysP;
         },
         0, "", 12, true, 80},
        {"TwoMillionCommandsOfTwoArguments", // "a 1,1;", for a composition not played
         [] {
             return "phrase P { C; }\ncomposition X { " + Repeated("a 1,1;", 2000000) + " }\n" +
                    MainPlaysP;
         },
         0, "", 12, true, 64},
        // Attributes of two or three bytes of source each, all kept until the list is played:
        // each bound is 5 bytes per byte of source (near 1.3 GiB for 256 MiB of source).
        {"NineMillionAttributesInOneList", // 18 MB of "a," in one list
         [] { return "phrase P { [a" + Repeated(",a", 9000000) + "] C; }\n" + MainPlaysP; }, 1,
         "h.txt(1): error: invalid attribute 'a'\n", 12, true, 86},
        {"FiveMillionListsOnOneStatement", // 15 MB of "[a]", a position each
         [] { return "phrase P { " + Repeated("[a]", 5000000) + " C; }\n" + MainPlaysP; }, 1,
         "h.txt(1): error: invalid attribute 'a'\n", 12, true, 72},
        {"SixMillionAttributesOfThreeHundredNames", // "[aa,ab,...,lm,aa,...]"
         [] {
             std::string names;
             for (int i = 0; i < 300; ++i) {
                 names += {',', static_cast<char>('a' + i / 26), static_cast<char>('a' + i % 26)};
             }
             return "phrase P { [" + Repeated(names, 20000).substr(1) + "] C; }\n" + MainPlaysP;
         },
         1, "h.txt(1): error: invalid attribute 'aa'\n", 12, true, 86},
        {"MillionAndAHalfVelocitiesInOneList", // "[velocity(1),...,velocity(127),velocity(1),...]"
         [] {
             std::string velocities;
             for (int i = 0; i < 127; ++i) {
                 velocities += ",velocity(" + std::to_string(i + 1) + ")";
             }
             return "phrase P { [" + Repeated(velocities, 12000).substr(1) + "] C; }\n" +
                    MainPlaysP;
         },
         0, "", 12, true, 94},
        // Track lists, tracks and items of a composition nothing plays, each with an attribute
        // kept until processing consumes it: a few bytes each in the module's tables beside
        // the list, the track or the item itself.
        {"TwoMillionMutedTracks", // "[mute]0{}"
         [] {
             return "phrase P { C; }\ncomposition X { tracks { " + Repeated("[mute]0{}", 2000000) +
                    " } }\n" + MainPlaysP;
         },
         0, "", 12, true, 100},
        {"MillionAndAHalfMutedTrackLists", // "[mute]tracks{0{}}"
         [] {
             return "phrase P { C; }\ncomposition X { " + Repeated("[mute]tracks{0{}}", 1500000) +
                    " }\n" + MainPlaysP;
         },
         0, "", 12, true, 120},
        {"TwoMillionMutedItems", // "[mute]P;"
         [] {
             return "phrase P { C; }\ncomposition X { tracks { 0 { " +
                    Repeated("[mute]P;", 2000000) + " } } }\n" + MainPlaysP;
         },
         0, "", 12, true, 100},
        {"NineMillionAttributesOnATrackItem", // "[a,a,...]P;"
         [] {
             return "phrase P { C; }\ncomposition Main { tracks { 0 { [a" +
                    Repeated(",a", 9000000) + "]P; } } }\n";
         },
         1, "h.txt(2): error: invalid attribute 'a'\n", 12, true, 86},
    };
}

class HostileSourceTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileSourceTest, EndsInTimeWithOneMessage) {
    const HostileCase& c = GetParam();
    if (Sanitized && c.Heavy) {
        GTEST_SKIP() << "takes seconds even without the sanitizers";
    }
    TempDirectory directory;
    WriteBytes(directory / "h.txt", c.Source());
    const RunResult run = RunLimited(directory, "h.txt", c.Seconds);
    EXPECT_FALSE(run.TimedOut);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, c.Err);
    EXPECT_EQ(fs::exists(directory / "h.mid"), c.Status == 0);
    if (c.PeakMiB != 0 && !Sanitized) {
        EXPECT_LE(run.PeakKiB, c.PeakMiB * 1024);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileSourceTest, testing::ValuesIn(HostileCases()),
                         [](const testing::TestParamInfo<HostileCase>& param) {
                             return param.param.Name;
                         });

// Repeats of nothing cost nothing, however deep, and so do the items that make nothing among
// those that make something; the piece is exactly what it is without them.
TEST(HostileSourceWrittenTest, WhatMakesNothingCostsNothing) {
    struct NothingCase {
        const char* What;
        std::string Source;
        const char* Plain;
    };
    const NothingCase cases[] = {
        {"seven levels of repeats of nothing",
         "phrase P { 100*(100*(100*(100*(100*(100*(100*(0*C))))))) "
         "100%(100%(100%(100%(100%(100%(100%(0%C))))))) D; }",
         "phrase P { D; }"},
        {"a million passes over thousands of items that make nothing",
         "phrase P { 100*(100*(100*((" + Repeated("0*C 2*(0*D) (0%E & 0*F) ", 3000) +
             ") C/3840))); }",
         "phrase P { 100*(100*(100*C/3840)); }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TempDirectory directory;
        const std::string composition = "\ncomposition Main { tracks { 0 { P; } } }\n";
        WriteBytes(directory / "h.txt", c.Source + composition);
        WriteBytes(directory / "plain.txt", c.Plain + composition);
        const RunResult run = RunLimited(directory, "h.txt", 1);
        EXPECT_FALSE(run.TimedOut);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Out + run.Err, "");
        ASSERT_EQ(RunLimited(directory, "plain.txt", 1).Status, 0);
        EXPECT_EQ(ReadBytes(directory / "h.mid"), ReadBytes(directory / "plain.mid"));
    }
}

// Just inside the limits of what a MIDI file holds: the longest delta time, in four bytes, and
// the fastest tempo, one microsecond per quarter note.
TEST(HostileSourceWrittenTest, TheLimitsThemselvesAreWritten) {
    struct WrittenCase {
        const char* What;
        const char* Source;
        std::string Track;
    };
    const WrittenCase cases[] = {
        {"the longest gap",
         "phrase P { 100 * (100 * (6 * R/1)) 99 * (100 * R/1) 5 * R/1 51 * (5 * R/3840) C; }\n"
         "composition Main { tracks { 0 { P; } } }\n",
         std::string("\xff\xff\xff\x7f\x90\x3c\x48\x00\x80\x3c\x64\x32\xff\x2f\x00", 15)},
        {"the fastest tempo", "composition Main { tempo 60000000; }\n",
         std::string("\x00\xff\x51\x03\x00\x00\x01\x32\xff\x2f\x00", 11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TempDirectory directory;
        WriteBytes(directory / "h.txt", c.Source);
        const RunResult run = RunLimited(directory, "h.txt", 2);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Out + run.Err, "");
        const std::string bytes = ReadBytes(directory / "h.mid");
        // The header, then the one track.
        ASSERT_EQ(bytes.size(), 22 + c.Track.size());
        EXPECT_EQ(bytes.substr(22), c.Track);
    }
}

} // namespace
} // namespace TONARC::EndToEnd
