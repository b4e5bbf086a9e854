#pragma once

#include "LexicalRules.h"

#include <array>
#include <type_traits>

// The bytes with which a rule can begin, worked out from the rule's own definition, so that
// code that looks ahead before trying a rule cannot drift from what the rule reads.
namespace TONARC::Parser::Grammar {

struct FirstBytes {
    /// The bytes at which the rule may match or report something.
    std::array<bool, 256> Bytes{};
    /// Whether the rule may also match, or report something, without reading a byte: then it
    /// can act at any byte, and at the end of the text.
    bool Empty = false;

    constexpr bool Has(char c) const { return Bytes[static_cast<unsigned char>(c)]; }
};

namespace Detail {

constexpr FirstBytes Union(FirstBytes a, const FirstBytes& b) {
    for (std::size_t i = 0; i < a.Bytes.size(); ++i) {
        a.Bytes[i] = a.Bytes[i] || b.Bytes[i];
    }
    a.Empty = a.Empty || b.Empty;
    return a;
}

} // namespace Detail

constexpr FirstBytes operator|(const FirstBytes& a, const FirstBytes& b) {
    return Detail::Union(a, b);
}

namespace Detail {

constexpr FirstBytes AnyByte() {
    FirstBytes set;
    for (auto& b : set.Bytes) {
        b = true;
    }
    set.Empty = true;
    return set;
}

constexpr FirstBytes NoByte(bool empty) {
    FirstBytes set;
    set.Empty = empty;
    return set;
}

template <char... Cs> constexpr FirstBytes Bytes() {
    FirstBytes set;
    ((set.Bytes[static_cast<unsigned char>(Cs)] = true), ...);
    return set;
}

constexpr FirstBytes MayBeEmpty(FirstBytes set) {
    set.Empty = true;
    return set;
}

// PastSeparators: the rule is tried where separators have just been passed, so a leading
// separator rule reads nothing there.
template <typename Rule, bool PastSeparators> constexpr FirstBytes Of();
template <bool P, typename Rule, typename... Rules> constexpr FirstBytes SequenceOf();

// A rule form not listed below may do anything anywhere (raise, any, until, custom rules).
template <typename RuleT, bool PastSeparators> struct Form {
    static constexpr FirstBytes Value = AnyByte();
};

template <bool P, char... Cs>
struct Form<tao::pegtl::internal::one<tao::pegtl::internal::result_on_found::success,
                                      tao::pegtl::internal::peek_char, Cs...>,
            P> {
    static constexpr FirstBytes Value = Bytes<Cs...>();
};

template <bool P, char Lo, char Hi>
struct Form<tao::pegtl::internal::range<tao::pegtl::internal::result_on_found::success,
                                        tao::pegtl::internal::peek_char, Lo, Hi>,
            P> {
    static constexpr FirstBytes Value = [] {
        FirstBytes set;
        for (int c = static_cast<unsigned char>(Lo); c <= static_cast<unsigned char>(Hi); ++c) {
            set.Bytes[static_cast<std::size_t>(c)] = true;
        }
        return set;
    }();
};

template <bool P> struct Form<tao::pegtl::internal::string<>, P> {
    static constexpr FirstBytes Value = NoByte(true);
};
template <bool P, char C, char... Cs> struct Form<tao::pegtl::internal::string<C, Cs...>, P> {
    static constexpr FirstBytes Value = Bytes<C>();
};

// A sequence begins with its first rule, and with the next one as far as those before may be
// empty.
template <bool P, typename... Rules> constexpr FirstBytes Sequence() {
    if constexpr (sizeof...(Rules) == 0) {
        return NoByte(true);
    } else {
        return SequenceOf<P, Rules...>();
    }
}
template <bool P, typename Rule, typename... Rules> constexpr FirstBytes SequenceOf() {
    constexpr FirstBytes first = Of<Rule, P>();
    if constexpr (!first.Empty) {
        return first;
    } else {
        FirstBytes rest = Sequence<P, Rules...>();
        FirstBytes both = first | rest;
        both.Empty = rest.Empty;
        return both;
    }
}

template <bool P, typename... Rules> struct Form<tao::pegtl::internal::seq<Rules...>, P> {
    static constexpr FirstBytes Value = Sequence<P, Rules...>();
};
template <bool P, typename... Rules> struct Form<tao::pegtl::internal::sor<Rules...>, P> {
    static constexpr FirstBytes Value = (NoByte(false) | ... | Of<Rules, P>());
};
template <bool P, typename... Rules> struct Form<tao::pegtl::internal::plus<Rules...>, P> {
    static constexpr FirstBytes Value = Sequence<P, Rules...>();
};
template <bool P, typename... Rules> struct Form<tao::pegtl::internal::star<Rules...>, P> {
    static constexpr FirstBytes Value = MayBeEmpty(Sequence<P, Rules...>());
};
template <bool P, typename... Rules> struct Form<tao::pegtl::internal::opt<Rules...>, P> {
    static constexpr FirstBytes Value = MayBeEmpty(Sequence<P, Rules...>());
};
template <bool P, unsigned Count, typename... Rules>
struct Form<tao::pegtl::internal::rep<Count, Rules...>, P> {
    static constexpr FirstBytes Value = Count == 0 ? NoByte(true) : Sequence<P, Rules...>();
};
// Looking ahead reads nothing.
template <bool P, typename... Rules> struct Form<tao::pegtl::internal::not_at<Rules...>, P> {
    static constexpr FirstBytes Value = NoByte(true);
};
template <bool P> struct Form<tao::pegtl::internal::eof, P> {
    static constexpr FirstBytes Value = NoByte(true);
};

template <typename Rule, bool PastSeparators> constexpr FirstBytes Of() {
    if constexpr (PastSeparators && std::is_same_v<Rule, Separators>) {
        return NoByte(true);
    } else {
        return Form<typename Rule::rule_t, PastSeparators>::Value;
    }
}

} // namespace Detail

/// The bytes with which Rule can begin.
template <typename Rule> inline constexpr FirstBytes FirstBytesOf = Detail::Of<Rule, false>();
/// The same for Rule tried where separators have just been passed over.
template <typename Rule>
inline constexpr FirstBytes FirstBytesPastSeparators = Detail::Of<Rule, true>();

namespace Detail {
constexpr bool SameBytes(const FirstBytes& set, bool (*test)(char)) {
    for (int c = 0; c < 256; ++c) {
        if (set.Bytes[static_cast<std::size_t>(c)] != test(static_cast<char>(c))) {
            return false;
        }
    }
    return !set.Empty;
}
} // namespace Detail

// The byte tests of the code that reads without the rules are the rules' own.
static_assert(Detail::SameBytes(FirstBytesOf<Whitespace>, IsBlank));
static_assert(Detail::SameBytes(FirstBytesOf<Separator>, CanStartSeparator));
static_assert(Detail::SameBytes(FirstBytesOf<NumericConstant>, IsDigit));

} // namespace TONARC::Parser::Grammar
