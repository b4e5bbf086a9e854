/*
 * Gathers UTF-8 bytes in Pending and converts them only at sync, so a character split across
 * writes stays whole unless a flush falls inside it.
 */
#include "WinConsoleStreamBuffer.h"

#include "driver/TextConversion.h"

namespace TONARC::Driver {

WinConsoleStreamBuffer::int_type WinConsoleStreamBuffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        Pending.push_back(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
}

std::streamsize WinConsoleStreamBuffer::xsputn(const char* text, std::streamsize count) {
    Pending.append(text, static_cast<std::size_t>(count));
    return count;
}

int WinConsoleStreamBuffer::sync() {
    const std::u16string units = ToUTF16(Pending);
    // Cleared first, so a failed write is not repeated by the next sync.
    Pending.clear();
    std::size_t done = 0;
    while (done < units.size()) {
        DWORD written = 0;
        // Zero units written counts as failure, or the loop would never advance.
        if (::WriteConsoleW(Console, units.data() + done, static_cast<DWORD>(units.size() - done),
                            &written, nullptr) == 0 ||
            written == 0) {
            return -1;
        }
        done += written;
    }
    return 0;
}

} // namespace TONARC::Driver
