#pragma once

namespace TONARC {

/// One visitor made of lambdas, one per alternative: std::visit(Overloaded{...}, value). A
/// visitor with a lambda for each alternative and none taking any type does not compile once
/// an alternative is added, so no new alternative is handled by accident.
template <typename... Fs> struct Overloaded : Fs... { using Fs::operator()...; };
template <typename... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

} // namespace TONARC
