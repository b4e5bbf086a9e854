/*
 * Checks how CompilerBase stores, counts and passes on messages, and what the exception classes
 * report. The message tests add items built by Item to a Stage, then look at its error state, the
 * kept list, the count or what the callback received.
 */
#include "diagnostics/CompilerBase.h"
#include "diagnostics/Exceptions.h"
#include "diagnostics/IOException.h"

#include <gtest/gtest.h>

namespace {

using namespace TONARC;
using Message::MessageID;
using Message::MessageItem;
using Message::MessageKind;

// Brings Messages into public reach, so a test can pass AddMessage a reference into the list
// itself.
class Stage : public Compiler::CompilerBase {
  public:
    using CompilerBase::CompilerBase;
    using CompilerBase::Messages;
};

MessageItem Item(MessageKind kind, MessageID id = MessageID::NoSuchPhrase) {
    return {kind, id, "song.txt", {3, 4}, {"P"}};
}

TEST(CompilerBaseTest, HasErrorsCountsOnlyFatalErrorsAndErrors) {
    Stage notesOnly{{}};
    notesOnly.AddMessage(Item(MessageKind::Note));
    notesOnly.AddMessage(Item(MessageKind::Warning));
    EXPECT_FALSE(notesOnly.HasErrors());
    EXPECT_EQ(notesOnly.GetMessages().size(), 2u);

    Stage oneFatal{{}};
    oneFatal.AddMessage(Item(MessageKind::Note));
    oneFatal.AddMessage(Item(MessageKind::FatalError));
    // A later note must not clear the state set by the fatal error.
    oneFatal.AddMessage(Item(MessageKind::Note));
    EXPECT_TRUE(oneFatal.HasErrors());

    Stage oneError{{}};
    oneError.AddMessage(Item(MessageKind::Error));
    EXPECT_TRUE(oneError.HasErrors());
}

TEST(CompilerBaseTest, MessagesNotKeptAreStillPassedOnAndCounted) {
    std::vector<MessageKind> delivered;
    Stage stage{[&](const MessageItem& item) {
        delivered.push_back(item.Kind);
        return true;
    }};
    stage.AddMessage(Item(MessageKind::Note));
    // From here on nothing is stored, so HasErrors cannot rely on the list: the error added below
    // must be noticed although only the first note is kept. The count and the callback still cover
    // all three messages.
    stage.KeepMessages(false);
    stage.AddMessage(Item(MessageKind::Warning));
    EXPECT_FALSE(stage.HasErrors());
    stage.AddMessage(Item(MessageKind::Error));
    EXPECT_TRUE(stage.HasErrors());
    EXPECT_EQ(stage.GetMessages().size(), 1u);
    EXPECT_EQ(stage.GetMessageCount(), 3u);
    EXPECT_EQ(delivered, (std::vector<MessageKind>{MessageKind::Note, MessageKind::Warning,
                                                   MessageKind::Error}));
}

TEST(CompilerBaseTest, AddMessageCopiesAnElementOfItsOwnList) {
    int calls = 0;
    Stage stage{[&](const MessageItem& item) {
        ++calls;
        EXPECT_EQ(item.Name, "song.txt");
        return true;
    }};
    stage.AddMessage(Item(MessageKind::Error));
    // Each append may move the storage the argument lives in.
    for (int i = 0; i < 40; ++i) {
        // The reference points into the vector that grows, so unless the item is copied in time it
        // would dangle after a reallocation. One message plus 40 copies of it gives the 41
        // expected below.
        stage.AddMessage(stage.Messages.front());
    }
    ASSERT_EQ(stage.Messages.size(), 41u);
    for (const auto& m : stage.Messages) {
        EXPECT_EQ(m.Name, "song.txt");
        EXPECT_EQ(m.Args, std::vector<std::string>{"P"});
        EXPECT_EQ(m.Location, (Message::SourceLocation{3, 4}));
    }
    EXPECT_EQ(calls, 41);
}

TEST(ExceptionsTest, WhatTexts) {
    Exceptions::MessageException m(Item(MessageKind::Error, MessageID::NoSuchComposition));
    EXPECT_STREQ(m.what(), "MessageException: MessageID=10");
    EXPECT_EQ(m.GetItem().ID, MessageID::NoSuchComposition);
    EXPECT_STREQ(Exceptions::InvalidArgumentException("f() : bad").what(), "f() : bad");
    Driver::FileOpenException f("dir/é.txt");
    EXPECT_STREQ(f.what(), "FileOpenException: Unable to open file 'dir/é.txt'");
    EXPECT_EQ(f.GetFileName(), "dir/é.txt");
    // Looks at the exception through its base, as a handler for IOException would, and requires
    // that the derived type can still be recovered.
    const Driver::IOException& io = f;
    EXPECT_NE(dynamic_cast<const Driver::FileOpenException*>(&io), nullptr);
}

} // namespace
