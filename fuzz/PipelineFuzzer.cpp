// Feeds arbitrary bytes as source text through every stage, from the parser to the MIDI
// writer, and checks what every compilation must hold.

#include "../tests/driver/CompileAsTree.h"
#include "diagnostics/MessageItem.h"
#include "driver/Compile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Reads a Standard MIDI File the way a player would, and aborts at anything malformed.
class FileChecker {
  public:
    explicit FileChecker(const std::vector<std::uint8_t>& bytes) : Bytes(bytes) {}

    void Run() {
        Check(Take(4) == "MThd");
        Check(Take32() == 6);
        const std::uint32_t format = Take16();
        const std::uint32_t tracks = Take16();
        // A piece that places nothing has no track at all.
        Check(format == 1);
        Check(Take16() != 0);
        for (std::uint32_t i = 0; i < tracks; ++i) {
            Check(Take(4) == "MTrk");
            const std::uint32_t length = Take32();
            Check(length <= Bytes.size() - Position);
            CheckTrack(Position + length);
        }
        // The chunk lengths account for every byte.
        Check(Position == Bytes.size());
    }

  private:
    void CheckTrack(std::size_t end) {
        std::uint8_t running = 0;
        bool ended = false;
        while (Position < end) {
            // The end-of-track event is the last one.
            Check(!ended);
            // A delta time of at most four bytes.
            TakeVariableLength(end);
            Check(Position < end);
            std::uint8_t status = Bytes[Position];
            if (status < 0x80) {
                Check(running != 0);
                status = running;
            } else {
                ++Position;
            }
            if (status == 0xFF) {
                Check(Position < end);
                const std::uint8_t type = Bytes[Position++];
                Check(type < 0x80);
                const std::uint32_t length = TakeVariableLength(end);
                Check(length <= end - Position);
                if (type == 0x2F) {
                    Check(length == 0);
                    ended = true;
                }
                Position += length;
                running = 0;
            } else if (status == 0xF0 || status == 0xF7) {
                const std::uint32_t length = TakeVariableLength(end);
                Check(length <= end - Position);
                Position += length;
                running = 0;
            } else {
                Check(status < 0xF0);
                const std::uint8_t kind = status & 0xF0;
                const std::size_t data = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
                Check(data <= end - Position);
                for (std::size_t k = 0; k < data; ++k) {
                    Check(Bytes[Position++] < 0x80);
                }
                running = status;
            }
        }
        Check(Position == end);
        Check(ended);
    }

    std::uint32_t TakeVariableLength(std::size_t end) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            Check(Position < end);
            const std::uint8_t byte = Bytes[Position++];
            value = (value << 7) | (byte & 0x7F);
            if (byte < 0x80) {
                return value;
            }
        }
        std::abort();
    }
    std::string Take(std::size_t n) {
        Check(n <= Bytes.size() - Position);
        std::string text(Bytes.begin() + static_cast<std::ptrdiff_t>(Position),
                         Bytes.begin() + static_cast<std::ptrdiff_t>(Position + n));
        Position += n;
        return text;
    }
    std::uint32_t Take16() {
        const std::string b = Take(2);
        return std::uint32_t{static_cast<std::uint8_t>(b[0])} << 8 |
               static_cast<std::uint8_t>(b[1]);
    }
    std::uint32_t Take32() { return Take16() << 16 | Take16(); }

    const std::vector<std::uint8_t>& Bytes;
    std::size_t Position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace TONARC;
    bool failed = false;
    std::vector<Message::MessageItem> messages;
    const std::string source(reinterpret_cast<const char*>(data), size);
    const auto bytes =
        Driver::Compile("fuzz.txt", source, "Main", [&](const Message::MessageItem& item) {
            messages.push_back(item);
            // Messages 0 to 4 are internal compiler errors: no source may reach
            // one.
            Check(static_cast<std::int32_t>(item.ID) > 4);
            if (item.Kind == Message::MessageKind::Error ||
                item.Kind == Message::MessageKind::FatalError) {
                failed = true;
            }
            return true;
        });
    // Bytes exactly when nothing failed.
    Check(bytes.has_value() == !failed);
    if (bytes) {
        FileChecker(*bytes).Run();
    }
    // Plain notes are kept as text and read again, and compositions are converted while they
    // are parsed, with what waits for later phrases settled at the end: the same source held
    // entirely as a tree and converted after the parse gives the same bytes and the same
    // messages.
    const auto tree = Driver::Testing::CompileAsTree("fuzz.txt", source);
    Check(tree.Bytes == bytes);
    Check(Driver::Testing::MessagesText(tree.Messages) == Driver::Testing::MessagesText(messages));
    return 0;
}
