/*
 * Checks the exact text that MessagePrinter makes from message items, and the inputs it must
 * refuse. A RecordingWriter takes the place of standard error, so the tests see both the text and
 * how many writes carried it. PrintOne sends one item through a new printer and returns its line,
 * while the failure and callback tests keep one writer across several calls. SubstituteArgs is
 * also called directly, because its odd cases do not occur in the message texts used here.
 */
#include "driver/MessagePrinter.h"
#include "diagnostics/InternalCompilerErrorText.h"
#include "diagnostics/MessageCallback.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace TONARC::Driver {
namespace {

using Message::MessageID;
using Message::MessageItem;
using Message::MessageKind;

// Keeps the text of each Write call as its own element, so a line written in pieces can be told
// from a line written at once.
class RecordingWriter : public IStdErrWriter {
  public:
    void Write(const std::string& text) override { Writes.push_back(text); }
    std::vector<std::string> Writes;
};

std::string PrintOne(const MessageItem& item) {
    RecordingWriter writer;
    MessagePrinter printer(&writer);
    EXPECT_TRUE(printer(item));
    // A failed EXPECT does not leave the function. The return below therefore still has to cope
    // with an empty list, on which front() would be undefined.
    EXPECT_EQ(writer.Writes.size(), 1u);
    return writer.Writes.empty() ? "" : writer.Writes.front();
}

struct LineCase {
    MessageItem Item;
    std::string Expected;
};

TEST(MessagePrinterTest, PrintsOneExactLinePerItem) {
    // An item lists its kind, number, source name, position and arguments. The column is not
    // printed: position {12, 4} gives "(12)". An argument that the text does not use is dropped
    // without an error.
    const LineCase cases[] = {
        {{MessageKind::Error, MessageID::RepeatCountTooLarge, "song.txt", {12, 4}, {"1000", "255"}},
         "song.txt(12): error: repeat count '1000' is too large (must be <= 255)\n"},
        // Line 0 means no position, whatever the column.
        {{MessageKind::FatalError, MessageID::NoSuchComposition, "song.txt", {0, 7}, {"Main"}},
         "song.txt: fatal error: cannot find a composition named 'Main'\n"},
        {{MessageKind::Warning, MessageID::InvalidAttribute, "dir/a b.txt", {3, 0}, {"x"}},
         "dir/a b.txt(3): warning: invalid attribute 'x'\n"},
        {{MessageKind::Note, MessageID::CompilationStartedFromComposition, "s", {0, 0}, {"Main"}},
         "s: note: compilation started from composition 'Main'\n"},
        {{MessageKind::Error,
          MessageID::UnexpectedTokenExpectingLeftBrace,
          "s",
          {18446744073709551615u, 0},
          {"<EOF>"}},
         "s(18446744073709551615): error: unexpected token '<EOF>', expecting '{'\n"},
        // The same text under two numbers prints the same.
        {{MessageKind::Error,
          MessageID::UnexpectedTokenExpectingNotesAfterStar,
          "s",
          {1, 0},
          {";"}},
         "s(1): error: unexpected token ';', expecting notes\n"},
        {{MessageKind::Error, MessageID::ExpectingTwoHexDigits, "s", {2, 5}, {}},
         "s(2): error: expecting 2 xdigits after '\\x'\n"},
        {{MessageKind::FatalError,
          MessageID::InternalCompilerErrorInPhrase2IR,
          "s",
          {4, 0},
          {"P", "bad"}},
         "s(4): fatal error: " + Message::InternalCompilerErrorText +
             " (Phrase2IR: Phrase = 'P', Message = 'bad')\n"},
        // Message 0 does not show its argument.
        {{MessageKind::FatalError, MessageID::InternalCompilerError, "s", {0, 0}, {"what"}},
         "s: fatal error: " + Message::InternalCompilerErrorText + "\n"},
        {{MessageKind::Error, MessageID::NestingTooDeep, "s", {9, 2}, {"C", "256"}},
         "s(9): error: nesting is too deep (must be <= 256 levels)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(PrintOne(c.Item), c.Expected);
    }
}

struct SubstituteCase {
    const char* Text;
    std::vector<std::string> Args;
    const char* Expected;
};

TEST(MessagePrinterTest, SubstituteArgsScansLeftToRight) {
    // Braces without a number are pinned down exactly: "{abc}" loses its braces, "{}" at the start
    // stays whole, and in "a {} {0}" the first opening brace goes and {0} is left unfilled. Digits
    // are read as a number and what follows them up to the closing brace is ignored, so "{00}" and
    // "{0x}" both take argument 0.
    const SubstituteCase cases[] = {
        // The inserted "{" is skipped, and the "{" near the end stops the scan.
        {"unexpected token '{0}', expecting '{'", {"{"}, "unexpected token '{', expecting '{'"},
        {"wrong number of arguments passed to command '{0}'; {2} expected, {1} found",
         {"tempo", "3", "1"},
         "wrong number of arguments passed to command 'tempo'; 1 expected, 3 found"},
        {"invalid program name", {"a", "b"}, "invalid program name"},
        {"x {abc} y", {}, "x abc y"},
        {"{abc}{0}", {"A"}, "abcA"},
        {"{}", {"A"}, "{}"},
        {"a {} {0}", {"A"}, "a } {0"},
        {"{0x}", {"A"}, "A"},
        {"{00}{1}", {"A", "B"}, "AB"},
        {"{0}", {"{1}"}, "{1}"},
        {"{0}{0}", {"{0}"}, "{0}{0}"},
        {"{0", {"A"}, "{0"},
        {"ab{0", {"A"}, "ab{0"},
        {"{0 no close", {"A"}, "{0 no close"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(MessagePrinter::SubstituteArgs(c.Text, c.Args), c.Expected);
    }
}

TEST(MessagePrinterTest, MissingArgumentOrHugePlaceholderIsOutOfRange) {
    EXPECT_THROW(MessagePrinter::SubstituteArgs("{1}", {"only one"}), std::out_of_range);
    // 4294967296 is 2 to the power of 32. Cut to 32 bits it would become index 0 and quietly
    // insert "a", so the exception shows that a large number does not wrap.
    EXPECT_THROW(MessagePrinter::SubstituteArgs("{4294967296}", {"a"}), std::out_of_range);
    EXPECT_THROW(MessagePrinter::SubstituteArgs("{4294967295}", {"a"}), std::out_of_range);
}

TEST(MessagePrinterTest, EveryMessageHasATextThatTakesThreeArguments) {
    std::vector<int> ids;
    // The valid numbers form two separate ranges, and both end values are exclusive. A new message
    // inside either range is picked up here without a change to the test.
    for (int id = 0; id < Message::MessageIDCount; ++id) {
        ids.push_back(id);
    }
    for (int id = Message::CheckMessageIDFirst; id < Message::CheckMessageIDEnd; ++id) {
        ids.push_back(id);
    }
    for (const int id : ids) {
        SCOPED_TRACE(id);
        // Three arguments are enough for a text that uses placeholders up to {2}. A text with {3}
        // would make the printer throw.
        const std::string line = PrintOne(
            {MessageKind::Error, static_cast<MessageID>(id), "s", {1, 0}, {"zero", "one", "two"}});
        // This has to be an ASSERT, since the next line relies on the prefix. A shorter line would
        // make substr throw or its length wrap.
        ASSERT_EQ(line.rfind("s(1): error: ", 0), 0u);
        // The prefix "s(1): error: " has 13 characters. Taking 14 off the size leaves out the
        // prefix and the final newline.
        const std::string text = line.substr(13, line.size() - 14);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(line.back(), '\n');
        EXPECT_EQ(text.find('\n'), std::string::npos);
        for (const char* placeholder : {"{0}", "{1}", "{2}"}) {
            EXPECT_EQ(text.find(placeholder), std::string::npos);
        }
        // Messages 0 to 5 must begin with the internal error text, and the other messages must
        // not. A new internal message with another number needs this limit changed.
        const bool internal = id <= 5;
        EXPECT_EQ(text.rfind(Message::InternalCompilerErrorText, 0) == 0, internal);
    }
}

TEST(MessagePrinterTest, UnknownIDOrKindIsOutOfRangeAndPrintsNothing) {
    RecordingWriter writer;
    MessagePrinter printer(&writer);
    // The bad numbers lie right beside the valid ranges: one past each end, one before each start.
    // The kinds 4 and -1 do the same for MessageKind. The last item has a valid number and kind
    // but lacks the argument that its text needs.
    const MessageItem items[] = {
        {MessageKind::Error, static_cast<MessageID>(Message::MessageIDCount), "s", {1, 0}, {}},
        {MessageKind::Error,
         static_cast<MessageID>(Message::CheckMessageIDFirst - 1),
         "s",
         {1, 0},
         {}},
        {MessageKind::Error, static_cast<MessageID>(Message::CheckMessageIDEnd), "s", {1, 0}, {}},
        {MessageKind::Error, static_cast<MessageID>(-1), "s", {1, 0}, {}},
        {static_cast<MessageKind>(4), MessageID::InvalidProgramName, "s", {1, 0}, {}},
        {static_cast<MessageKind>(-1), MessageID::InvalidProgramName, "s", {1, 0}, {}},
        {MessageKind::Error, MessageID::InvalidCommand, "s", {1, 0}, {}},
    };
    for (const auto& item : items) {
        EXPECT_THROW(printer(item), std::out_of_range);
    }
    // One writer serves all the items, so this single check shows that none of them wrote part of
    // a line before throwing.
    EXPECT_TRUE(writer.Writes.empty());
}

TEST(MessagePrinterTest, NullWriterIsRejected) {
    // A plain try block is used because the text of the exception is compared too. An exception of
    // another type leaves the test and is reported as a failure.
    try {
        MessagePrinter printer(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "MessagePrinter::MessagePrinter(pStdErrWriter): pStdErrWriter is null");
    }
}

TEST(MessagePrinterTest, CopiesInACallbackShareTheWriter) {
    RecordingWriter writer;
    // The printer is given a pointer to the writer, so the writer has to outlive both callbacks.
    // Their lines arrive in one list, in the order of the calls.
    Message::MessageCallback first = MessagePrinter(&writer);
    Message::MessageCallback second = first;
    first({MessageKind::Error, MessageID::InvalidProgramName, "a", {1, 0}, {}});
    second({MessageKind::Error, MessageID::InvalidProgramName, "b", {2, 0}, {}});
    EXPECT_EQ(writer.Writes, (std::vector<std::string>{"a(1): error: invalid program name\n",
                                                       "b(2): error: invalid program name\n"}));
}

} // namespace
} // namespace TONARC::Driver
