#pragma once

#include "AST.h"
#include "Varint.h"

#include <cstdint>

namespace TONARC::AST {

// Where attributes are packed into bytes, each is written against the one before it (the one
// before the first is at line 0, column 0): every attribute of one "[...]" has the position of
// its "[", so most cost nothing for it. The kind goes into the low bits of the number that
// starts the attribute, with HasArguments above it; the numbers PutPosition writes follow.
enum PositionKind : unsigned { SamePosition = 0, OnSameLine = 1, OnOtherLine = 2 };
constexpr unsigned PositionMask = 3;
constexpr unsigned HasArguments = 4;

inline unsigned PositionKindOf(SourceLocation at, SourceLocation before) {
    return at.Line == before.Line && at.Column == before.Column ? SamePosition
           : at.Line == before.Line                             ? OnSameLine
                                                                : OnOtherLine;
}

/// Passes put the numbers that give the position of the kind: none for the same position,
/// the difference of the columns on the same line, else the difference of the lines and the
/// column as it is.
template <typename Put>
void PutPosition(unsigned kind, SourceLocation at, SourceLocation before, Put&& put) {
    if (kind == OnSameLine) {
        put(ZigZag(std::int64_t{at.Column} - before.Column));
    } else if (kind == OnOtherLine) {
        put(ZigZag(std::int64_t{at.Line} - before.Line));
        put(std::uint64_t{at.Column});
    }
}

/// The position of the kind written after the one before, its numbers taken from get.
template <typename Get>
SourceLocation ReadPosition(unsigned kind, SourceLocation before, Get&& get) {
    SourceLocation at = before;
    switch (kind & PositionMask) {
    case OnSameLine:
        at.Column = static_cast<std::uint32_t>(at.Column + UnZigZag(get()));
        break;
    case OnOtherLine:
        at.Line = static_cast<std::uint32_t>(at.Line + UnZigZag(get()));
        at.Column = static_cast<std::uint32_t>(get());
        break;
    default:
        break;
    }
    return at;
}

} // namespace TONARC::AST
