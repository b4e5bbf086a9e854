#include "AST2IRCompiler.h"

#include "Composition2IR.h"
#include "Phrase2IR.h"

#include <utility>

namespace TONARC::AST2IR {

using Message::MessageID;
using Message::MessageKind;

AST2IRCompiler::AST2IRCompiler(Message::MessageCallback callback)
    : CompilerBase(std::move(callback)) {}

bool AST2IRCompiler::Compile(const AST::Module& module) {
    Result.reset();
    IR::Module result;
    result.Name = module.Name;
    if (CompilePhrases(module, result) && CompileCompositions(module, result)) {
        Result = std::move(result);
    }
    return !HasErrors();
}

// The converters record their messages themselves and pass each one on to this stage, which
// records it too and hands it to the driver: every message reaches the driver once.
Message::MessageCallback AST2IRCompiler::Forwarder() {
    return [this](const Message::MessageItem& item) {
        AddMessage(item);
        return true;
    };
}

bool AST2IRCompiler::CompilePhrases(const AST::Module& source, IR::Module& module) {
    module.Blocks.reserve(source.Phrases.size());
    std::uint64_t eventCount = 0;
    for (const auto& phrase : source.Phrases) {
        if (module.BlockNameMap.count(phrase.Name) != 0) {
            AddMessage({MessageKind::Error,
                        MessageID::DuplicatePhraseName,
                        module.Name,
                        phrase.Block.Location,
                        {phrase.Name}});
            return false;
        }
        const IR::Index root = module.Blocks.size();
        module.BlockNameMap.emplace(phrase.Name, root);
        module.Blocks.emplace_back();
        Phrase2IR converter(Forwarder(), module, eventCount);
        if (!converter.Compile(phrase, root)) {
            return false;
        }
        eventCount = converter.GetEventCount();
    }
    return true;
}

bool AST2IRCompiler::CompileCompositions(const AST::Module& source, IR::Module& module) {
    module.Compositions.reserve(source.Compositions.size());
    for (const auto& composition : source.Compositions) {
        MessageID clash = MessageID::DuplicateCompositionName;
        bool clashes = module.CompositionNameMap.count(composition.Name) != 0;
        if (!clashes && module.BlockNameMap.count(composition.Name) != 0) {
            clash = MessageID::DuplicateCompositionOrPhraseName;
            clashes = true;
        }
        if (clashes) {
            AddMessage(
                {MessageKind::Error, clash, module.Name, composition.Location, {composition.Name}});
            return false;
        }
        const IR::Index index = module.Compositions.size();
        module.CompositionNameMap.emplace(composition.Name, index);
        module.Compositions.emplace_back();
        Composition2IR converter(Forwarder(), module);
        if (!converter.Compile(composition, index)) {
            return false;
        }
    }
    return true;
}

} // namespace TONARC::AST2IR
