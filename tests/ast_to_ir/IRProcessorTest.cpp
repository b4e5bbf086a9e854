#include "TestSupport.h"

#include "ast_to_ir/IRProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace TONARC::Testing {
namespace {

using Strings = std::vector<std::string>;

struct Processed {
    bool Succeeded = false;
    IR::Module IR;
    Strings Delivered;
    Strings Recorded;
};

Processed Process(const std::string& source, IR::IRProcessor::AttributeProcessorMap registry = {}) {
    Conversion converted = Convert(source);
    if (!converted.IR) {
        throw std::runtime_error("conversion failed: " + source);
    }
    Processed result;
    IR::IRProcessor processor(
        std::move(*converted.IR),
        [&](const Message::MessageItem& item) {
            result.Delivered.push_back(RenderMessage(item));
            return true;
        },
        std::move(registry));
    result.Succeeded = processor.Process();
    result.Recorded = RenderMessages(processor.GetMessages());
    result.IR = std::move(processor.GetIR());
    return result;
}

std::vector<IR::Index> ItemBlocks(const IR::Module& module) {
    std::vector<IR::Index> blocks;
    for (const auto& composition : module.Compositions) {
        for (const auto& list : composition.TrackLists) {
            for (const auto& track : module.TracksOf(list)) {
                for (const auto& item : module.ItemsOf(track)) {
                    blocks.push_back(item.BlockID);
                }
            }
        }
    }
    return blocks;
}

TEST(IRProcessorTest, RefusesTheFirstAttributeInWalkOrder) {
    struct Case {
        const char* Source;
        Strings Messages;
    };
    const Case cases[] = {
        // Compositions are walked whether or not anything plays them.
        {"[unused] composition Other { }\ncomposition Main { }", {"56 E 1:0 unused"}},
        // An item's lists come before the lists of the phrase it plays.
        {"[p] phrase P { C; }\ncomposition M { tracks { 0 { [i] P; } } }", {"56 E 2:29 i"}},
        {"phrase P { C; [s] D; }\ncomposition M { [l] tracks { 0 { P; } } }", {"56 E 2:16 l"}},
        {"phrase P { C; { [n] { D; } } }\ncomposition M { tracks { 0 { P; } } }", {"56 E 1:16 n"}},
        {"phrase P { C; [s] D; }\ncomposition M { tracks { 0 { P; } } }", {"56 E 1:14 s"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        const Processed result = Process(c.Source);
        EXPECT_FALSE(result.Succeeded);
        EXPECT_EQ(result.Delivered, c.Messages);
        EXPECT_EQ(result.Recorded, c.Messages);
    }
}

TEST(IRProcessorTest, IgnoresAttributesNothingPlays) {
    const Processed result = Process("[p] phrase P { [s] C; { [n] { } } }\nphrase Q { D; }\n"
                                     "composition M { tracks { 0 { Q; } } }");
    EXPECT_TRUE(result.Succeeded);
    EXPECT_TRUE(result.Delivered.empty());
}

// Adds its first argument to the on velocity and logs its own name.
class TestProcessor : public IR::IAttributeProcessor {
  public:
    TestProcessor(const AST::Attribute& attribute, std::string& log, int& alive)
        : Name(attribute.Name), Log(log), Alive(alive) {
        ++Alive;
        if (!attribute.Arguments.empty()) {
            Amount = std::get<std::int32_t>(attribute.Arguments[0].Value.Value);
        }
    }
    ~TestProcessor() override { --Alive; }
    void Process(IR::Event& event) override {
        if (Name == "boom") {
            throw std::runtime_error("boom");
        }
        Log += Name;
        if (auto* note = std::get_if<IR::Note>(&event.Value)) {
            note->OnVelocity += Amount;
        }
    }

  private:
    std::string Name;
    std::string& Log;
    int& Alive;
    int Amount = 0;
};

class TestFactory : public IR::IAttributeProcessorFactory {
  public:
    TestFactory(std::string& log, int& alive) : Log(log), Alive(alive) {}
    std::unique_ptr<IR::IAttributeProcessor> CreateProcessor(const AST::Attribute& a) override {
        return std::make_unique<TestProcessor>(a, Log, Alive);
    }

  private:
    std::string& Log;
    int& Alive;
};

IR::IRProcessor::AttributeProcessorMap Registry(std::string& log, int& alive) {
    IR::IRProcessor::AttributeProcessorMap registry;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "boom"}) {
        registry.emplace(name, std::make_unique<TestFactory>(log, alive));
    }
    return registry;
}

TEST(IRProcessorTest, GivesEveryProcessedTrackItemItsOwnCopy) {
    std::string log;
    int alive = 0;
    const Processed result =
        Process("phrase P { C; } phrase Q { { D; } } phrase R { E; }\n"
                "composition A { tracks { 0 { [a(1)] P; Q; R; } 1 { P; [a(2)] R; } } }\n"
                "composition B { tempo 1; tracks { 2 { [a(3)] Q; } } }",
                Registry(log, alive));
    ASSERT_TRUE(result.Succeeded);
    // An item without a processor around it plays the block as it is; every processed item
    // takes a copy of its root block while others still play it, also while items that leave
    // it as it is play it, once a processor changes an event of the root: Q's root holds
    // only a reference and a rest, so its item plays it as it is. Copies share the blocks
    // the root references. The last processed item of a block no one else plays processes
    // the root itself. (The pipeline gives processed items private copies of what they
    // reference first.)
    EXPECT_EQ(RenderBlocks(result.IR), "0: 60@0/864 R@960/0\n"
                                       "1: ->2 R@0/0\n"
                                       "2: 62@0/864v75 R@960/0\n"
                                       "3: 64@0/864 R@960/0\n"
                                       "4: 60@0/864v73 R@960/0\n"
                                       "5: 64@0/864v74 R@960/0");
    EXPECT_EQ(ItemBlocks(result.IR), (std::vector<IR::Index>{4, 1, 3, 0, 5, 1}));
    EXPECT_EQ(result.IR.BlockNameMap.at("Q"), 1u);
}

TEST(IRProcessorTest, AppliesProcessorsFromTheInnermostLevelOutwards) {
    std::string log;
    int alive = 0;
    const Processed result = Process("[f] phrase P { [g(1)] C; }\n"
                                     "[a] composition M { [b] tracks { [c] 0 { [d] [e] P; } } }",
                                     Registry(log, alive));
    ASSERT_TRUE(result.Succeeded);
    // The note, then the closing rest of the phrase's block.
    EXPECT_EQ(log, "gfdecba"
                   "fdecba");
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(RenderBlocks(result.IR), "0: [f] ->1 R@0/0\n1: [g] 60@0/864v73");
}

TEST(IRProcessorTest, ProcessesASharedBlockEachTimeItIsReached) {
    std::string log;
    int alive = 0;
    const Processed result =
        Process("phrase P { [a(5)] C; }\ncomposition M { tracks { 0 { P; } 1 { P; } } }",
                Registry(log, alive));
    ASSERT_TRUE(result.Succeeded);
    // Neither item changes the root, so neither copies it, and both reach the block.
    EXPECT_EQ(RenderBlocks(result.IR), "0: ->1 R@0/0\n1: [a] 60@0/864v82");
}

TEST(IRProcessorTest, UnwindsEveryLevelOnFailure) {
    struct Case {
        const char* Phrase;
        const char* Message;
    };
    const Case cases[] = {
        {"phrase P { { [a] { [unknown] C; } } }", "56 E 1:19 unknown"},
        {"phrase P { { [a] { [boom] C; } } }", "3 F 0:0 boom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Phrase);
        std::string log;
        int alive = 0;
        Conversion converted = Convert(std::string(c.Phrase) +
                                       "\n[a] composition M { [b] tracks { [c] 0 { [d] P; } } }");
        IR::IRProcessor processor(std::move(*converted.IR), {}, Registry(log, alive));
        EXPECT_FALSE(processor.Process());
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(RenderMessages(processor.GetMessages()), Strings{c.Message});
    }
}

TEST(IRProcessorTest, RefusesCopiesPastTheEventLimit) {
    // Each item counts the two elements of the phrase's block against the two there are,
    // also those that play the block itself; the second item would pass 5.
    const std::string source = "phrase P { C; } composition M { tracks { 0 { P; P; } 1 { P; } } }";
    for (const std::uint64_t limit : {8u, 7u, 5u}) {
        SCOPED_TRACE(limit);
        IR::IRProcessor processor(std::move(*Convert(source).IR), {}, {}, limit);
        const bool fits = limit == 8;
        EXPECT_EQ(processor.Process(), fits);
        EXPECT_EQ(RenderMessages(processor.GetMessages()),
                  fits ? Strings{} : Strings{"69 E 0:0 " + std::to_string(limit)});
        // Items without attributes play the block itself: nothing is copied.
        EXPECT_EQ(processor.GetIR().Blocks.size(), 1u);
    }
}

} // namespace
} // namespace TONARC::Testing
