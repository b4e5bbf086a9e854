#include "AttributeList.h"
#include "AttributePosition.h"
#include "GrowingChunks.h"
#include "Varint.h"

#include "AST.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace TONARC::AST {

static_assert(std::is_nothrow_move_constructible_v<Attribute>);
static_assert(sizeof(AttributeList) == sizeof(void*));

namespace {

// A list of up to ShortLimit attributes packs them into one block just as long as they need; a
// longer list packs them in chunks that never move, with a table of its names.
constexpr std::uint32_t ShortLimit = 16;

// A long list numbers the first distinct names it meets, up to NumberedNames of them: it
// searches them in turn while there are at most ListedNames, and through an index once there
// are more. A name met after the table is full is kept as its word.
constexpr std::size_t ListedNames = 8;
constexpr std::size_t NumberedNames = 4096;

// Each attribute of a long list starts with a number: its name's number times sixteen, plus
// eight when the name's word follows instead, plus HasArguments, plus the kind of its position.
// Then the name's word where it is not numbered. Then the position, as PutPosition writes it.
// Then the number of bytes of the packed arguments and the bytes: each argument has a position
// of its own, so attributes with arguments are never alike.
//
// A short list numbers no names. Its attribute starts with a byte of the same low bits; above
// them, with NameWord, the number of characters of a name held in place, which follow (where
// it is zero, the name's word follows as eight bytes, quicker to read than a number); without
// NameWord the attribute has the name of the one before, and where it also has its position and no
// arguments, the bits above count how many more such attributes follow (a run of one attribute in
// one "[...]" costs a byte for every eight).
constexpr unsigned NameWord = 8;
constexpr unsigned KindBits = 4;
constexpr std::uint32_t NoNumber = 0xFFFFFFFFu;
constexpr unsigned MostRepeats = 7;

template <typename Bytes> void PutNumber(Bytes& out, std::uint64_t value) {
    PutVarint(value, [&out](unsigned char byte) { out.emplace_back(byte); });
}

template <typename Bytes> std::uint64_t GetNumber(const Bytes& bytes, std::size_t& offset) {
    // Counted apart from the offset, which a read of a byte could otherwise be taken to see.
    std::size_t at = offset;
    const std::uint64_t value = GetVarint([&bytes, &at]() { return bytes[at++]; });
    offset = at;
    return value;
}

/// The bytes that start a short list's attribute, gathered before they are stored: its byte,
/// a word of eight, a line and a column of at most five each, a count of five.
class HeadBytes {
  public:
    void emplace_back(unsigned char byte) noexcept { Data[Size++] = byte; }
    const unsigned char* data() const noexcept { return Data; }
    std::size_t size() const noexcept { return Size; }

  private:
    unsigned char Data[32];
    std::size_t Size = 0;
};

} // namespace

struct AttributeList::Storage {
    std::uint32_t Refs = 1;
    std::uint32_t Size = 0;

  protected:
    static unsigned PositionOf(SourceLocation at, const Entry& before) {
        return PositionKindOf(at, {before.Line, before.Column});
    }

    /// Writes what follows the name of an attribute: its position, as it differs from the
    /// attribute before, and the number of bytes of its arguments.
    template <typename Bytes>
    static void PutRest(Bytes& out, unsigned position, SourceLocation at, std::size_t argumentBytes,
                        const Entry& before) {
        PutPosition(position, at, {before.Line, before.Column},
                    [&out](std::uint64_t number) { PutNumber(out, number); });
        if (argumentBytes != 0) {
            PutNumber(out, argumentBytes);
        }
    }

    /// Reads what follows the name of an attribute with the head into the entry, which holds
    /// the attribute before, and passes over its arguments.
    template <typename Bytes>
    static void ReadRest(const Bytes& bytes, std::size_t& offset, std::uint64_t head,
                         Entry& entry) {
        const SourceLocation at =
            ReadPosition(static_cast<unsigned>(head), {entry.Line, entry.Column},
                         [&bytes, &offset] { return GetNumber(bytes, offset); });
        entry.Line = at.Line;
        entry.Column = at.Column;
        entry.ArgumentBytes =
            (head & HasArguments) != 0 ? static_cast<std::uint32_t>(GetNumber(bytes, offset)) : 0;
        entry.Arguments = offset;
        offset += entry.ArgumentBytes;
    }
};

// The bytes follow the counts in the same block, whose size is what they need rounded up to
// what a malloc chunk holds anyway (24, 40, 56, ... bytes): the block grows in place until that
// is full, and its room follows from what it holds, which a walk through it finds.
struct AttributeList::Short : AttributeList::Storage {
    static std::size_t BlockSize(std::size_t used) {
        const std::size_t bytes = sizeof(Short) + used;
        return bytes <= 24 ? 24 : (bytes + 8 + 15) / 16 * 16 - 8;
    }

    /// A block for the bytes, holding none yet.
    static Short* Allocate(std::size_t used) {
        static_assert(std::is_trivially_copyable_v<Short>, "the block moves as its bytes");
        void* block = std::malloc(BlockSize(used));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        return new (block) Short;
    }

    static void Free(Short* list) noexcept { std::free(list); }

    unsigned char* Bytes() noexcept { return reinterpret_cast<unsigned char*>(this + 1); }
    const unsigned char* Bytes() const noexcept {
        return reinterpret_cast<const unsigned char*>(this + 1);
    }

    void Read(std::size_t& offset, Entry& entry) const {
        if (entry.Repeats != 0) {
            --entry.Repeats;
            return;
        }
        // Read into copies, which a read of a byte could otherwise be taken to see.
        const unsigned char* bytes = Bytes();
        std::size_t at = offset;
        Entry read = entry;
        const unsigned head = bytes[at++];
        if ((head & NameWord) == 0) {
            read.Repeats = head >> KindBits;
        } else if (const unsigned characters = head >> KindBits; characters != 0) {
            std::uint64_t word = characters << 1 | 1;
            for (unsigned i = 0; i < characters; ++i) {
                word |= std::uint64_t{bytes[at++]} << (8 * (i + 1));
            }
            read.Name = word;
        } else {
            std::memcpy(&read.Name, bytes + at, sizeof read.Name);
            at += sizeof read.Name;
        }
        ReadRest(bytes, at, head, read);
        entry = read;
        offset = at;
    }

    ShortEnd Walk() const {
        ShortEnd end;
        for (std::uint32_t i = 0; i < Size; ++i) {
            if (end.Last.Repeats == 0) {
                end.LastAt = end.Used;
            }
            Read(end.Used, end.Last);
        }
        return end;
    }

    Attribute Make(const Entry& entry) const {
        Attribute attribute{{}, {}, {entry.Line, entry.Column}};
        attribute.Name.Word = entry.Name;
        if (entry.ArgumentBytes != 0) {
            attribute.Arguments.Assign(
                {reinterpret_cast<const char*>(Bytes()) + entry.Arguments, entry.ArgumentBytes});
        }
        return attribute;
    }

    /// The list (none for an empty one), which ends as end tells, with the attribute after its
    /// own: in its block while that has room, or else in a new one (the old one then given back
    /// unless others share it). The end then tells where the new list ends.
    static Short* With(Short* list, const Attribute& attribute, ShortEnd& end) {
        const std::string_view arguments = attribute.Arguments.Bytes();
        const Entry& before = end.Last;
        const unsigned position = PositionOf(attribute.Location, before);
        const bool sameName = attribute.Name.Word == before.Name;
        if (sameName && position == SamePosition && arguments.empty() &&
            list->Bytes()[end.LastAt] >> KindBits < MostRepeats &&
            (list->Bytes()[end.LastAt] & ((1u << KindBits) - 1)) == 0) {
            // One more of a run: no byte more.
            Short* target = list;
            if (list->Refs > 1) {
                target = list->Copy(end.Used, end.Used);
                --list->Refs;
            }
            target->Bytes()[end.LastAt] += 1u << KindBits;
            ++target->Size;
            return target;
        }
        HeadBytes head;
        const std::uint64_t word = attribute.Name.Word;
        const unsigned characters = (word & 1) != 0 ? (word >> 1 & 7) : 0;
        head.emplace_back(
            static_cast<unsigned char>((sameName ? 0 : NameWord | characters << KindBits) |
                                       (arguments.empty() ? 0 : HasArguments) | position));
        if (!sameName) {
            if (characters != 0) {
                for (unsigned i = 0; i < characters; ++i) {
                    head.emplace_back(static_cast<unsigned char>(word >> (8 * (i + 1))));
                }
            } else {
                unsigned char bytes[sizeof word];
                std::memcpy(bytes, &word, sizeof word);
                for (const unsigned char byte : bytes) {
                    head.emplace_back(byte);
                }
            }
        }
        PutRest(head, position, attribute.Location, arguments.size(), before);
        const std::size_t used = end.Used + head.size() + arguments.size();
        if (arguments.size() > 0xFFFFFFFFu || used > 0xFFFFFFFFu - sizeof(Short)) {
            throw std::length_error("AttributeList: attributes too long");
        }
        Short* target = list;
        if (list == nullptr) {
            target = Allocate(used);
        } else if (list->Refs > 1) {
            target = list->Copy(end.Used, used);
            --list->Refs;
        } else if (BlockSize(used) != BlockSize(end.Used)) {
            void* grown = std::realloc(list, BlockSize(used));
            if (grown == nullptr) {
                throw std::bad_alloc();
            }
            target = std::launder(static_cast<Short*>(grown));
        }
        unsigned char* at = target->Bytes() + end.Used;
        std::memcpy(at, head.data(), head.size());
        if (!arguments.empty()) {
            std::memcpy(at + head.size(), arguments.data(), arguments.size());
        }
        ++target->Size;
        end.Last.Name = word;
        end.Last.Line = attribute.Location.Line;
        end.Last.Column = attribute.Location.Column;
        end.Last.ArgumentBytes = static_cast<std::uint32_t>(arguments.size());
        end.Last.Arguments = end.Used + head.size();
        end.LastAt = end.Used;
        end.Used = used;
        return target;
    }

    /// A copy of the list, its bytes given, with room for as many as it is to hold.
    Short* Copy(std::size_t used, std::size_t room) const {
        Short* copy = Allocate(room);
        std::memcpy(copy->Bytes(), Bytes(), used);
        copy->Size = Size;
        return copy;
    }
};

struct AttributeList::Packed : AttributeList::Storage {
    /// The distinct names, in the order they were first met.
    GrowingChunks<AttributeName, 9> Names;
    /// The attributes, packed one after another.
    GrowingChunks<unsigned char, 16> Bytes;
    /// Open-addressed: a name's number plus one, or zero where free; empty while there are
    /// at most ListedNames names.
    std::vector<std::uint32_t> Index;
    Entry Last;
    /// The number of the name found last.
    std::uint32_t LastNumber = 0;

    void Add(const Attribute& attribute) {
        const std::uint32_t name = NumberOf(attribute.Name);
        const std::string_view arguments = attribute.Arguments.Bytes();
        if (arguments.size() > 0xFFFFFFFFu) {
            throw std::length_error("AttributeList: arguments too long");
        }
        const std::size_t before = Bytes.size();
        try {
            const unsigned position = PositionOf(attribute.Location, Last);
            PutNumber(Bytes, (name == NoNumber ? NameWord : std::uint64_t{name} << KindBits) |
                                 (arguments.empty() ? 0 : HasArguments) | position);
            if (name == NoNumber) {
                PutNumber(Bytes, attribute.Name.Word);
            }
            PutRest(Bytes, position, attribute.Location, arguments.size(), Last);
            const std::size_t argumentsAt = Bytes.size();
            for (const char byte : arguments) {
                Bytes.emplace_back(static_cast<unsigned char>(byte));
            }
            Last.Name = attribute.Name.Word;
            Last.Line = attribute.Location.Line;
            Last.Column = attribute.Location.Column;
            Last.ArgumentBytes = static_cast<std::uint32_t>(arguments.size());
            Last.Arguments = argumentsAt;
        } catch (...) {
            Bytes.Truncate(before);
            throw;
        }
    }

    /// Reads the attribute at the offset into the entry, which holds the one before it.
    void Read(std::size_t& offset, Entry& entry) const {
        const std::uint64_t head = GetNumber(Bytes, offset);
        entry.Name =
            (head & NameWord) != 0 ? GetNumber(Bytes, offset) : Names[head >> KindBits].Word;
        ReadRest(Bytes, offset, head, entry);
    }

    Attribute Make(const Entry& entry) const {
        Attribute attribute{{}, {}, {entry.Line, entry.Column}};
        attribute.Name.Word = entry.Name;
        if (entry.ArgumentBytes != 0) {
            std::string bytes(entry.ArgumentBytes, '\0');
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                bytes[i] = static_cast<char>(Bytes[entry.Arguments + i]);
            }
            attribute.Arguments.Assign(bytes);
        }
        return attribute;
    }

  private:
    static std::size_t HashOf(std::uint64_t word) {
        const std::uint64_t hash = word * 0x9E3779B97F4A7C15u;
        return static_cast<std::size_t>(hash ^ hash >> 29);
    }

    // The number of the name, added to the table when new, or NoNumber once the table is full.
    std::uint32_t NumberOf(const AttributeName& name) {
        if (Names.size() != 0 && Names[LastNumber] == name) {
            return LastNumber;
        }
        const std::uint32_t number = Find(name);
        if (number != NoNumber) {
            LastNumber = number;
        }
        return number;
    }

    std::uint32_t Find(const AttributeName& name) {
        if (Index.empty()) {
            for (std::uint32_t number = 0; number < Names.size(); ++number) {
                if (Names[number] == name) {
                    return number;
                }
            }
            if (Names.size() < ListedNames) {
                return AddName(name);
            }
        }
        if ((Names.size() + 1) * 2 > Index.size() && Names.size() < NumberedNames) {
            GrowIndex();
        }
        const std::size_t mask = Index.size() - 1;
        for (std::size_t i = HashOf(name.Word) & mask;; i = (i + 1) & mask) {
            if (Index[i] == 0) {
                if (Names.size() == NumberedNames) {
                    return NoNumber;
                }
                const std::uint32_t number = AddName(name);
                Index[i] = number + 1;
                return number;
            }
            if (Names[Index[i] - 1] == name) {
                return Index[i] - 1;
            }
        }
    }

    std::uint32_t AddName(const AttributeName& name) {
        Names.emplace_back(name);
        return static_cast<std::uint32_t>(Names.size() - 1);
    }

    void GrowIndex() {
        std::vector<std::uint32_t> index(Index.empty() ? 4 * ListedNames : 2 * Index.size(), 0);
        const std::size_t mask = index.size() - 1;
        for (std::uint32_t number = 0; number < Names.size(); ++number) {
            std::size_t i = HashOf(Names[number].Word) & mask;
            while (index[i] != 0) {
                i = (i + 1) & mask;
            }
            index[i] = number + 1;
        }
        Index.swap(index);
    }
};

AttributeList::AttributeList(const std::vector<Attribute>& items) {
    for (const auto& item : items) {
        push_back(item);
    }
}

AttributeList::AttributeList(std::initializer_list<Attribute> items) {
    for (const auto& item : items) {
        push_back(item);
    }
}

void AttributeList::Share() noexcept { ++Items->Refs; }

AttributeList& AttributeList::operator=(const AttributeList& other) noexcept {
    if (Items != other.Items) {
        Release();
        Items = other.Items;
        if (Items != nullptr) {
            ++Items->Refs;
        }
    }
    return *this;
}

AttributeList& AttributeList::operator=(AttributeList&& other) noexcept {
    if (this != &other) {
        Release();
        Items = other.Items;
        other.Items = nullptr;
    }
    return *this;
}

std::size_t AttributeList::size() const noexcept { return Items != nullptr ? Items->Size : 0; }

bool AttributeList::IsPacked() const noexcept {
    return Items != nullptr && Items->Size > ShortLimit;
}

const AttributeList::Short* AttributeList::ShortItems() const noexcept {
    return static_cast<const Short*>(Items);
}

const AttributeList::Packed* AttributeList::PackedItems() const noexcept {
    return static_cast<const Packed*>(Items);
}

Attribute AttributeList::Make(const Entry& entry) const {
    return IsPacked() ? PackedItems()->Make(entry) : ShortItems()->Make(entry);
}

void AttributeList::Read(std::size_t& offset, Entry& entry) const {
    if (IsPacked()) {
        PackedItems()->Read(offset, entry);
    } else {
        ShortItems()->Read(offset, entry);
    }
}

Attribute AttributeList::operator[](std::size_t index) const {
    auto it = begin();
    for (std::size_t i = 0; i < index; ++i) {
        ++it;
    }
    return *it;
}

Attribute AttributeList::at(std::size_t index) const {
    if (index >= size()) {
        throw std::out_of_range("AttributeList::at");
    }
    return (*this)[index];
}

Attribute AttributeList::front() const { return (*this)[0]; }

Attribute AttributeList::back() const {
    return IsPacked() ? PackedItems()->Make(PackedItems()->Last)
                      : ShortItems()->Make(ShortItems()->Walk().Last);
}

AttributeList::const_iterator AttributeList::begin() const {
    const_iterator it(this, 0);
    if (!empty()) {
        it.ReadCurrent();
    }
    return it;
}

AttributeList::const_iterator AttributeList::end() const noexcept { return {this, size()}; }

void AttributeList::push_back(Attribute&& value) { Put(value, nullptr); }

void AttributeList::push_back(const Attribute& value) { Put(value, nullptr); }

void AttributeList::Put(const Attribute& value, ShortEnd* end) {
    const std::uint32_t size = Items != nullptr ? Items->Size : 0;
    if (size < ShortLimit) {
        ShortEnd walked;
        if (end == nullptr) {
            end = &walked;
            if (Items != nullptr) {
                walked = ShortItems()->Walk();
            }
        }
        Items = Short::With(static_cast<Short*>(Items), value, *end);
        return;
    }
    if (size == 0xFFFFFFFFu) {
        throw std::length_error("AttributeList: too many attributes");
    }
    if (size > ShortLimit) {
        Unshare();
        static_cast<Packed*>(Items)->Add(value);
        ++Items->Size;
        return;
    }
    // Past the short form: the long one is made whole before it takes the short one's place.
    auto* packed = new Packed;
    try {
        for (const auto& attribute : *this) {
            packed->Add(attribute);
        }
        packed->Add(value);
    } catch (...) {
        delete packed;
        throw;
    }
    packed->Size = size + 1;
    Release();
    Items = packed;
}

void AttributeList::Append(AttributeList&& other) {
    if (empty()) {
        *this = std::move(other);
        return;
    }
    const AttributeList taken = std::move(other);
    // Where this list ends is found once; once it is long, it keeps that itself.
    ShortEnd end = IsPacked() ? ShortEnd() : ShortItems()->Walk();
    for (auto it = taken.begin(); it != taken.end(); ++it) {
        Put(*it, &end);
    }
}

void AttributeList::Builder::Add(const Attribute& attribute) { List.Put(attribute, &End); }

AttributeList AttributeList::Builder::Finish() {
    End = ShortEnd();
    return std::move(List);
}

void AttributeList::Unshare() {
    if (Items == nullptr || Items->Refs == 1) {
        return;
    }
    AttributeList copy;
    if (IsPacked()) {
        for (auto it = begin(); it != end(); ++it) {
            copy.push_back(*it);
        }
    } else {
        const std::size_t used = ShortItems()->Walk().Used;
        copy.Items = ShortItems()->Copy(used, used);
    }
    *this = std::move(copy);
}

void AttributeList::Release() noexcept {
    if (Items == nullptr) {
        return;
    }
    if (--Items->Refs == 0) {
        if (IsPacked()) {
            delete static_cast<Packed*>(Items);
        } else {
            Short::Free(static_cast<Short*>(Items));
        }
    }
    Items = nullptr;
}

Attribute AttributeList::const_iterator::operator*() const { return List->Make(Current); }

AttributeList::const_iterator& AttributeList::const_iterator::operator++() {
    ++Index;
    if (Index < List->size()) {
        ReadCurrent();
    }
    return *this;
}

void AttributeList::const_iterator::ReadCurrent() { List->Read(Offset, Current); }

bool operator==(const AttributeList& a, const AttributeList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Each short attribute is written from it and the one before alone, so equal short lists
    // hold equal bytes.
    if (!a.empty() && !a.IsPacked()) {
        const std::size_t used = a.ShortItems()->Walk().Used;
        return used == b.ShortItems()->Walk().Used &&
               std::memcmp(a.ShortItems()->Bytes(), b.ShortItems()->Bytes(), used) == 0;
    }
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (*i != *j) {
            return false;
        }
    }
    return true;
}

} // namespace TONARC::AST
