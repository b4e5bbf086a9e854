#pragma once

#include "SourceTokens.h"
#include "diagnostics/MessageItem.h"
#include "syntax_tree/AST.h"

#include <string>
#include <vector>

namespace TONARC::Check {

/// What compiles but is likely wrong, as warnings in the order of the text:
/// - a statement that runs on to a line that starts level with the statement, which reads
///   like a bar whose ";" was forgotten;
/// - a statement made of one bare note letter that names a phrase ("A;" beside phrase A);
/// - a phrase that no track block plays;
/// - a composition that is neither the entry nor inserted.
/// The last two are left out when the entry composition does not exist, as every definition
/// would be named then.
std::vector<Message::MessageItem> FindWarnings(const AST::Module& module,
                                               const std::string& sourceText,
                                               const SourceTokens& tokens,
                                               const std::string& entryPoint);

} // namespace TONARC::Check
