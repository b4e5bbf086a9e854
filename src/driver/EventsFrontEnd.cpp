/*
 * Runs the tonarc-events command line: compiles a source together with its source map and shows
 * the resulting MIDI events as a listing, as CSV or as JSON, or emits the MIDI file itself.
 * RunEventsFrontEnd puts Run inside RunGuarded, and Run settles help and version before handing
 * the parsed options to CompileAndShow. There the compiled events are placed into tracks, and a
 * starting point, if one is asked for, replaces the tracks, origins, file model and bytes together
 * before anything is written. Bad option values travel as UsageError up to Run, while other
 * failures go on to RunGuarded.
 */
#include "EventsFrontEnd.h"

#include "CommandLine.h"
#include "CompileWithSourceMap.h"
#include "File.h"
#include "FrontEnd.h"
#include "MessagePrinter.h"
#include "StdErrWriters.h"
#include "diagnostics/IOException.h"
#include "events/BarClock.h"
#include "events/Listing.h"
#include "events/MIDICSV.h"
#include "events/PlacedEvent.h"
#include "events/PlayFrom.h"
#include "events/SourceMapJSON.h"
#include "midi_writer/MIDIWriter.h"
#include "source_map/ColumnCounter.h"

#include <boost/program_options.hpp>
#include <memory>
#include <optional>
#include <variant>

namespace TONARC::Driver {

namespace po = boost::program_options;

namespace {

// Means standard input as the input name and standard output as the value of --out.
const char* const StandardStream = "-";
// Stands in for "-" wherever the source is named to the user: in messages, in the listing and in
// the size error.
const char* const StandardInputName = "<stdin>";
const char* const UsageLine = "Usage: tonarc-events [<options>...] <input_file>\n\n";
const char* const VersionBanner =
    "TONARC-EVENTS v0.3.1010.0\n"
    "Lists the MIDI events a music macro language source compiles to, with their sources.\n";

// The largest line, column or bar taken from the command line.
constexpr std::uint64_t MaxNumber = 1000000000;

enum class Format { Listing, MIDICSV, JSON };

// An error of the command line that the option parser cannot see: one line, status 2.
struct UsageError {
    // Run prints this as it stands and adds the line end, so the text carries none.
    std::string Line;
};

// Run gives this one set both to the parser and to the help answer, so an option added here is
// accepted and documented at once. The input file is positional and is named in Run instead.
po::options_description VisibleOptions() {
    po::options_description visible("Options", po::options_description::m_default_line_length,
                                    po::options_description::m_default_line_length / 2);
    // clang-format off
    visible.add_options()
        ("help", "print this help message")
        ("version", "print version info")
        ("entry", po::value<std::string>(), "specify entry point")
        ("format", po::value<std::string>(), "listing (the default), midicsv or json")
        ("from", po::value<std::string>(), "play from the first note at or after LINE[:COLUMN]")
        ("from-bar", po::value<std::string>(), "play from the start of bar N")
        ("out,o", po::value<std::string>(), "write the MIDI file ('-': standard output)");
    // clang-format on
    return visible;
}

// Gives nothing for text that is not a plain decimal number from 1 to MaxNumber. The digit test
// refuses signs and spaces, which stoull would accept. Ten characters are enough for MaxNumber and
// keep the value far below the 64-bit limit, so stoull cannot throw; the price is that eleven
// digits are refused even when they are leading zeros.
std::optional<std::uint64_t> PositiveNumber(const std::string& text) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != text.npos) {
        return std::nullopt;
    }
    const std::uint64_t value = std::stoull(text);
    if (value == 0 || value > MaxNumber) {
        return std::nullopt;
    }
    return value;
}

// Names must match exactly, including case. A missing option and an explicit "listing" give the
// same result, so CompileAndShow looks at the option count again where the difference matters.
Format ParseFormat(const po::variables_map& variables) {
    if (variables.count("format") == 0) {
        return Format::Listing;
    }
    const std::string name = variables["format"].as<std::string>();
    if (name == "listing") {
        return Format::Listing;
    }
    if (name == "midicsv") {
        return Format::MIDICSV;
    }
    if (name == "json") {
        return Format::JSON;
    }
    throw UsageError{"Unknown format '" + name + "' (listing, midicsv or json)"};
}

// The tick to play from, when the command line asks for one.
std::optional<std::int64_t> StartTick(const po::variables_map& variables,
                                      const std::vector<Events::PlacedTrack>& tracks,
                                      std::int32_t division,
                                      const SourceMapping::ColumnCounter& columns) {
    if (variables.count("from") != 0) {
        const std::string text = variables["from"].as<std::string>();
        const std::size_t colon = text.find(':');
        const auto line = PositiveNumber(text.substr(0, colon));
        const auto column = colon == text.npos ? std::optional<std::uint64_t>(1)
                                               : PositiveNumber(text.substr(colon + 1));
        if (!line || !column) {
            throw UsageError{"Invalid position '" + text + "' (expected LINE[:COLUMN])"};
        }
        const auto tick = Events::FindFirstNoteFrom(tracks, *line, *column, columns);
        if (!tick) {
            throw UsageError{"No note is made at or after line " + std::to_string(*line) +
                             ", column " + std::to_string(*column)};
        }
        return tick;
    }
    if (variables.count("from-bar") != 0) {
        const std::string text = variables["from-bar"].as<std::string>();
        const auto bar = PositiveNumber(text);
        if (!bar) {
            throw UsageError{"Invalid bar '" + text + "'"};
        }
        // Bars are counted from 1, as PositiveNumber refuses 0. Where a bar starts depends on the
        // events as well as on the division, so this can only be answered after compiling.
        const std::int64_t tick = Events::BarClock(tracks, division).BarStart(*bar);
        bool anythingLeft = false;
        for (const auto& track : tracks) {
            // The end-of-track event is the last of each track; it does not count.
            anythingLeft =
                anythingLeft || (track.size() > 1 && track[track.size() - 2].Tick >= tick);
        }
        if (!anythingLeft) {
            throw UsageError{"Bar " + text + " starts after the end of the piece"};
        }
        return tick;
    }
    return std::nullopt;
}

// Standard input is held to the size a source file may have, as a file is.
std::string ReadSource(const std::string& inputName, std::istream& in) {
    if (inputName != StandardStream) {
        return ReadTextFile(inputName);
    }
    std::string bytes;
    char piece[65536];
    // A short last read puts the stream in a failed state, yet gcount still tells how many bytes
    // arrived; without the second test that tail would be lost. For example, 70000 bytes come as
    // 65536 and then 4464, and a third read yields 0 and ends the loop.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        bytes.append(piece, static_cast<std::size_t>(in.gcount()));
        // Tested after each piece, so an endless stream is given up at most one piece past the
        // limit.
        if (bytes.size() > MaxSourceFileSize) {
            throw FileTooLargeException(StandardInputName, MaxSourceFileSize);
        }
    }
    // The loop ends alike at the end of input and on a read error; only the bad state tells them
    // apart, and a partial source must not be compiled.
    if (in.bad()) {
        throw IOException("IOException");
    }
    // ReadTextFile ends in the same conversion, so the same bytes give the same text from a pipe
    // and from a file.
    return DecodeText(std::move(bytes));
}

// Does the whole job once the options are parsed and returns the exit status. The options that can
// be judged alone are checked first, so a bad format or a conflict is reported before any input is
// read; --from and --from-bar need the compiled tracks and are judged later.
int CompileAndShow(const po::variables_map& variables, std::istream& in, std::ostream& out) {
    const Format format = ParseFormat(variables);
    const std::string inputName = variables["input"].as<std::string>();
    const std::string sourceName = inputName == StandardStream ? StandardInputName : inputName;
    const std::string outputName =
        variables.count("out") != 0 ? variables["out"].as<std::string>() : "";
    // The MIDI file on standard output leaves no room for a listing there.
    if ((outputName == StandardStream && variables.count("format") != 0) ||
        (variables.count("from") != 0 && variables.count("from-bar") != 0)) {
        // RunGuarded reports this as "Invalid command line" with status 2; the text given here is
        // not shown.
        throw po::error("conflicting options");
    }
    const std::string entryPoint =
        variables.count("entry") != 0 ? variables["entry"].as<std::string>() : "Main";

    // MessagePrinter keeps only a raw pointer to the writer, so the writer has to outlive the
    // compilation.
    const std::unique_ptr<IStdErrWriter> writer = CreateStdErrWriter();
    const std::string sourceText = ReadSource(inputName, in);
    std::optional<Compilation> compiled =
        CompileWithSourceMap(sourceName, sourceText, entryPoint, MessagePrinter(writer.get()));
    if (!compiled) {
        return ExitCompilationFailed;
    }
    const SourceMapping::ColumnCounter columns(sourceText);
    const MIDI::MIDIFile& file = compiled->MIDI;
    std::vector<Events::PlacedTrack> tracks = Events::PlaceEvents(file, compiled->Map.Origins);
    // Only the bytes are moved out: `file` still refers to the model inside `compiled`, which must
    // stay alive until the end.
    std::vector<std::uint8_t> bytes = std::move(compiled->Bytes);
    // Played from a point, everything shown describes the file that starts there.
    std::optional<MIDI::MIDIFile> cut;
    // The start is looked up in the complete tracks, which are then cut. The model, the origins
    // and the bytes are all derived from the cut tracks, so the order matters: leaving one out
    // would make the output formats disagree about the same piece.
    if (const auto start = StartTick(variables, tracks, file.Division, columns)) {
        tracks = Events::PlayFrom(tracks, *start);
        cut = Events::ToMIDIFile(tracks, file.Format, file.Division);
        compiled->Map.Origins = Events::OriginsOf(tracks);
        bytes = MIDIWriter::WriteMIDI(*cut);
    }
    const MIDI::MIDIFile& shown = cut ? *cut : file;
    if (!outputName.empty() && outputName != StandardStream) {
        // Asked before writing, since the write would replace the source. Standard input has no
        // file name to compare.
        if (inputName != StandardStream && IsSameFile(outputName, inputName)) {
            out << "Output file '" << outputName << "' is the input file" << std::endl;
            return ExitEnvironmentFailed;
        }
        // Writing a named file does not replace the display: the chosen format is still printed to
        // `out` below.
        WriteBinaryFile(outputName, bytes);
    }
    if (outputName == StandardStream) {
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    } else if (format == Format::MIDICSV) {
        Events::WriteMIDICSV(out, shown);
    } else if (format == Format::JSON) {
        Events::WriteSourceMapJSON(out, tracks, shown.Format, shown.Division, compiled->Map,
                                   columns);
    } else {
        Events::WriteListing(out, tracks, shown.Division, sourceName, columns);
    }
    // Buffered output may fail only when it is flushed, so the stream is tested after the flush;
    // otherwise a full disk could pass as success.
    out.flush();
    if (!out) {
        throw IOException("IOException");
    }
    return ExitSuccess;
}

int Run(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out) {
    const po::options_description visible = VisibleOptions();
    po::positional_options_description positional;
    positional.add("input", 1);
    const po::variables_map variables = ParseCommandLine(arguments, visible, positional);
    if (const std::optional<int> answered =
            AnswerVersionOrHelp(variables, out, VersionBanner, UsageLine, visible)) {
        return *answered;
    }
    try {
        return CompileAndShow(variables, in, out);
    } catch (const UsageError& e) {
        // UsageError does not derive from std::exception, so RunGuarded would not catch it; it has
        // to end here.
        out << e.Line << std::endl;
        return ExitEnvironmentFailed;
    }
}

} // namespace

int RunEventsFrontEnd(const std::vector<std::string>& arguments, std::istream& in,
                      std::ostream& out) {
    return RunGuarded(out, [&] { return Run(arguments, in, out); });
}

} // namespace TONARC::Driver
