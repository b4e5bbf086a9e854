#include "AST2IRCompiler.h"

#include "Composition2IR.h"
#include "Phrase2IR.h"

#include <type_traits>
#include <utility>

namespace TONARC::AST2IR {

using Message::MessageID;
using Message::MessageKind;

AST2IRCompiler::AST2IRCompiler(Message::MessageCallback callback)
    : CompilerBase(std::move(callback)) {}

bool AST2IRCompiler::Compile(const AST::Module& module) {
    Start(module.Name);
    if (Building) {
        Building->Blocks.reserve(module.Phrases.size());
    }
    for (const auto& phrase : module.Phrases) {
        if (!ConvertPhrase(phrase)) {
            break;
        }
    }
    return Finish(module);
}

void AST2IRCompiler::Start(const std::string& sourceName) {
    Result.reset();
    Building.emplace();
    Building->Name = sourceName;
    EventCount = 0;
    Streaming = false;
    Stream.Reset();
}

AST::ICompositionSink& AST2IRCompiler::StreamCompositions() {
    Streaming = true;
    return Stream;
}

// The converters record their messages themselves and pass each one on to this stage, which
// records it too and hands it to the driver: every message reaches the driver once.
Message::MessageCallback AST2IRCompiler::Forwarder() {
    return [this](const Message::MessageItem& item) {
        AddMessage(item);
        return true;
    };
}

bool AST2IRCompiler::ConvertPhrase(const AST::Phrase& phrase) {
    if (!Building) {
        return false;
    }
    IR::Module& module = *Building;
    const IR::Index root = module.Blocks.size();
    if (!module.BlockNameMap.Add(phrase.Name, root)) {
        AddMessage({MessageKind::Error,
                    MessageID::DuplicatePhraseName,
                    module.Name,
                    phrase.Block.Location,
                    {phrase.Name}});
        Building.reset();
        return false;
    }
    module.Blocks.emplace_back();
    Phrase2IR converter(Forwarder(), module, EventCount);
    if (!converter.Compile(phrase, root)) {
        Building.reset();
        return false;
    }
    EventCount = converter.GetEventCount();
    return true;
}

bool AST2IRCompiler::Finish(const AST::Module& module) { return FinishFrom(module); }

bool AST2IRCompiler::Finish(AST::Module&& module) { return FinishFrom(module); }

template <typename Source> bool AST2IRCompiler::FinishFrom(Source& module) {
    if (Streaming) {
        Streaming = false;
        if (auto failure = Stream.Finish()) {
            AddMessage(*failure);
            Building.reset();
        }
        if (Building) {
            Result = std::move(Building);
        }
    } else if (Building && CompileCompositions(module, *Building)) {
        Result = std::move(Building);
    }
    Building.reset();
    return !HasErrors();
}

template <typename Source>
bool AST2IRCompiler::CompileCompositions(Source& source, IR::Module& module) {
    for (auto& composition : source.Compositions) {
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
        module.CompositionNameMap.Add(composition.Name, index);
        module.Compositions.emplace_back();
        Composition2IR converter(Forwarder(), module);
        bool compiled = false;
        if constexpr (std::is_const_v<Source>) {
            compiled = converter.Compile(composition, index);
        } else {
            compiled = converter.Compile(std::move(composition), index);
        }
        if (!compiled) {
            return false;
        }
    }
    return true;
}

} // namespace TONARC::AST2IR
