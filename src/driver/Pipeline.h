#pragma once

#include "diagnostics/MessageCallback.h"
#include "ir/IR.h"
#include "source_map/SourceMap.h"

#include <exception>
#include <optional>
#include <string>

// The first stages of the pipeline, shared by every program that compiles a source.
namespace TONARC::Driver::Pipeline {

/// Parses the text and converts it to the IR. With a map, the ranges of the phrases and
/// compositions are added to it on the way.
std::optional<IR::Module> BuildIR(const std::string& inputName, std::string sourceText,
                                  const Message::MessageCallback& callback,
                                  SourceMapping::SourceMap* map = nullptr);

/// Runs the IR processor on the module.
std::optional<IR::Module> ProcessIR(IR::Module module, const Message::MessageCallback& callback);

/// Message 0 for an exception that escaped the stages.
void ReportEscapedException(const std::string& inputName, const std::exception& e,
                            const Message::MessageCallback& callback);

} // namespace TONARC::Driver::Pipeline
