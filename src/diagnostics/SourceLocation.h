#pragma once

#include <cstdint>

namespace TONARC::Message {

/// A position in the source: Line from 1 (0 means no position), Column from 0 in bytes.
struct SourceLocation {
    std::uint64_t Line = 0;
    std::uint64_t Column = 0;
};

inline bool operator==(const SourceLocation& a, const SourceLocation& b) {
    return a.Line == b.Line && a.Column == b.Column;
}
inline bool operator!=(const SourceLocation& a, const SourceLocation& b) { return !(a == b); }

} // namespace TONARC::Message
