#include "TextConversion.h"

#include "parser/Utf8.h"

#include <cstddef>
#include <cstdint>

namespace TONARC::Driver {

using Parser::AppendUTF8;

namespace {

constexpr char16_t ReplacementCharacter = 0xFFFD;

void AppendUTF16(std::u16string& out, std::uint32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
    } else {
        codePoint -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
    }
}

// The allowed range of the second byte of a sequence led by `lead`; the later bytes are always
// 80..BF. The narrower ranges after E0, ED, F0 and F4 exclude overlong forms, surrogates and
// values above U+10FFFF.
void SecondByteRange(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    if (lead == 0xE0) {
        low = 0xA0;
    } else if (lead == 0xED) {
        high = 0x9F;
    } else if (lead == 0xF0) {
        low = 0x90;
    } else if (lead == 0xF4) {
        high = 0x8F;
    }
}

} // namespace

std::u16string ToUTF16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            // 80..C1 and F5..FF never begin a sequence.
            out.push_back(ReplacementCharacter);
            ++i;
            continue;
        }
        unsigned char low = 0;
        unsigned char high = 0;
        SecondByteRange(lead, low, high);
        // Consume the longest well-formed prefix; a broken sequence is replaced as one unit
        // and scanning resumes at the byte that broke it.
        std::size_t consumed = 1;
        while (consumed < length && i + consumed < size) {
            const auto next = static_cast<unsigned char>(text[i + consumed]);
            if (next < low || next > high) {
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
            ++consumed;
            low = 0x80;
            high = 0xBF;
        }
        if (consumed == length) {
            AppendUTF16(out, codePoint);
        } else {
            out.push_back(ReplacementCharacter);
        }
        i += consumed;
    }
    return out;
}

std::string ToUTF8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < size && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            AppendUTF8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUTF8(out, ReplacementCharacter);
        } else {
            AppendUTF8(out, unit);
        }
    }
    return out;
}

} // namespace TONARC::Driver
