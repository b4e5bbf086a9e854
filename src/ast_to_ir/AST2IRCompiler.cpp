#include "AST2IRCompiler.h"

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

namespace {

// A part of a tree that is given up, moved from, or of one that is kept, copied.
template <typename T> std::decay_t<T> Taken(T& part) {
    if constexpr (std::is_const_v<T>) {
        return part;
    } else {
        return std::move(part);
    }
}

// Hands the compositions of a whole tree to the sink as the parser hands them over while it
// reads them, so that one converter serves both.
template <typename Source> void HandOver(Source& source, AST::ICompositionSink& sink) {
    for (auto& composition : source.Compositions) {
        sink.BeginComposition(composition);
        for (auto& statement : composition.Statements) {
            if (auto* command = std::get_if<0>(&statement)) {
                sink.BeginCommand(*command);
                for (auto& argument : command->Arguments) {
                    sink.AddCommandArgument(Taken(argument));
                }
                sink.EndCommand();
                continue;
            }
            auto& list = std::get<1>(statement);
            sink.BeginTrackList(list);
            for (auto& track : list.Tracks) {
                sink.BeginTrack(track);
                for (auto& item : track.Items) {
                    sink.AddTrackItem(Taken(item));
                }
                sink.EndTrack();
            }
            sink.EndTrackList();
        }
        sink.EndComposition(composition);
    }
}

} // namespace

template <typename Source> bool AST2IRCompiler::FinishFrom(Source& module) {
    if (!Streaming) {
        HandOver(module, Stream);
    }
    Streaming = false;
    if (auto failure = Stream.Finish()) {
        AddMessage(*failure);
        Building.reset();
    }
    if (Building) {
        Result = std::move(Building);
    }
    Building.reset();
    return !HasErrors();
}

} // namespace TONARC::AST2IR
