#pragma once

#include "diagnostics/MessageCallback.h"
#include "ir/IR.h"
#include "source_map/SourceMap.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

// The first stages of the pipeline, shared by every program that compiles a source.
namespace TONARC::Driver::Pipeline {

/// Parses the text, converts it to the IR and runs the IR processor on it. With a map, the
/// ranges of the phrases and compositions are added to it on the way. With the entry that
/// will be played, the compositions it never plays are checked but not processed.
std::optional<IR::Module> BuildIR(const std::string& inputName, std::string sourceText,
                                  const Message::MessageCallback& callback,
                                  SourceMapping::SourceMap* map = nullptr,
                                  const std::optional<std::string>& entry = std::nullopt);

/// Message 0 for an exception that escaped the stages.
void ReportEscapedException(const std::string& inputName, const std::exception& e,
                            const Message::MessageCallback& callback);

/// The result of `run`, or nothing once an exception that escaped the stages is reported as
/// message 0. Out of memory is a failure of the environment, which the front end reports.
template <typename Run>
auto RunStages(const std::string& inputName, const Message::MessageCallback& callback, Run&& run)
    -> decltype(run()) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        ReportEscapedException(inputName, e, callback);
        return std::nullopt;
    }
}

} // namespace TONARC::Driver::Pipeline
