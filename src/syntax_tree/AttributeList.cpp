#include "AttributeList.h"
#include "GrowingChunks.h"
#include "Varint.h"

#include "AST.h"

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

// A list of up to HeldLimit attributes holds them as they are, after the counts in the same
// allocation, in room that doubles as the list grows; a longer list is packed.
constexpr std::uint32_t HeldLimit = 16;

// A packed list numbers the first distinct names it meets, up to NumberedNames of them: it
// searches them in turn while there are at most ListedNames, and through an index once there
// are more. A name met after the table is full is kept as its word.
constexpr std::size_t ListedNames = 8;
constexpr std::size_t NumberedNames = 4096;

// Each packed attribute starts with a number: its name's number times sixteen, plus eight when
// the name's word follows instead, plus four when it has arguments, plus how its position is
// given. Then the name's word where it is not numbered. Then the position: SamePosition,
// nothing (as the attribute before); OnSameLine, the difference of the columns; OnOtherLine,
// the difference of the lines, then the column as it is (the attribute before the first is at
// line 0, column 0). Then the number of bytes of the packed arguments and the bytes: each
// argument has a position of its own, so attributes with arguments are never alike.
enum PositionKind : unsigned { SamePosition = 0, OnSameLine = 1, OnOtherLine = 2 };
constexpr unsigned PositionMask = 3;
constexpr unsigned HasArguments = 4;
constexpr unsigned NameWord = 8;
constexpr unsigned KindBits = 4;
constexpr std::uint32_t NoNumber = 0xFFFFFFFFu;

std::uint32_t PowerOfTwoAtLeast(std::uint32_t value) {
    std::uint32_t power = 1;
    while (power < value) {
        power <<= 1;
    }
    return power;
}

} // namespace

struct AttributeList::Storage {
    std::uint32_t Refs = 1;
    std::uint32_t Size = 0;

    Attribute* Held() { return std::launder(reinterpret_cast<Attribute*>(this + 1)); }
};
// The held attributes follow the two counts.
static_assert(sizeof(std::uint32_t) * 2 % alignof(Attribute) == 0);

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
            const SourceLocation at = attribute.Location;
            const std::uint64_t head =
                (name == NoNumber ? NameWord : std::uint64_t{name} << KindBits) |
                (arguments.empty() ? 0 : HasArguments);
            const unsigned position = at.Line == Last.Line && at.Column == Last.Column
                                          ? SamePosition
                                      : at.Line == Last.Line ? OnSameLine
                                                             : OnOtherLine;
            PutNumber(head | position);
            if (name == NoNumber) {
                PutNumber(attribute.Name.Word);
            }
            if (position == OnSameLine) {
                PutNumber(ZigZag(std::int64_t{at.Column} - Last.Column));
            } else if (position == OnOtherLine) {
                PutNumber(ZigZag(std::int64_t{at.Line} - Last.Line));
                PutNumber(at.Column);
            }
            if (!arguments.empty()) {
                PutNumber(arguments.size());
            }
            const std::size_t argumentsAt = Bytes.size();
            for (const char byte : arguments) {
                Bytes.emplace_back(static_cast<unsigned char>(byte));
            }
            Last = {attribute.Name.Word, at.Line, at.Column,
                    static_cast<std::uint32_t>(arguments.size()), argumentsAt};
        } catch (...) {
            Bytes.Truncate(before);
            throw;
        }
    }

    /// Reads the attribute at the offset into the entry, which holds the one before it.
    void Read(std::size_t& offset, Entry& entry) const {
        const std::uint64_t head = Number(offset);
        entry.Name = (head & NameWord) != 0 ? Number(offset) : Names[head >> KindBits].Word;
        switch (head & PositionMask) {
        case OnSameLine:
            entry.Column = static_cast<std::uint32_t>(entry.Column + UnZigZag(Number(offset)));
            break;
        case OnOtherLine:
            entry.Line = static_cast<std::uint32_t>(entry.Line + UnZigZag(Number(offset)));
            entry.Column = static_cast<std::uint32_t>(Number(offset));
            break;
        default:
            break;
        }
        entry.ArgumentBytes =
            (head & HasArguments) != 0 ? static_cast<std::uint32_t>(Number(offset)) : 0;
        entry.Arguments = offset;
        offset += entry.ArgumentBytes;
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

    void PutNumber(std::uint64_t value) {
        PutVarint(value, [this](unsigned char byte) { Bytes.emplace_back(byte); });
    }

    std::uint64_t Number(std::size_t& offset) const {
        return GetVarint([&]() { return Bytes[offset++]; });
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
    return Items != nullptr && Items->Size > HeldLimit;
}

Attribute AttributeList::HeldAttribute(std::size_t index) const { return Items->Held()[index]; }

Attribute AttributeList::PackedAttribute(const Entry& entry) const {
    return static_cast<const Packed*>(Items)->Make(entry);
}

void AttributeList::ReadPacked(std::size_t& offset, Entry& entry) const {
    static_cast<const Packed*>(Items)->Read(offset, entry);
}

Attribute AttributeList::operator[](std::size_t index) const {
    if (!IsPacked()) {
        return HeldAttribute(index);
    }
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
    if (!IsPacked()) {
        return HeldAttribute(size() - 1);
    }
    return PackedAttribute(static_cast<const Packed*>(Items)->Last);
}

AttributeList::const_iterator AttributeList::begin() const {
    const_iterator it(this, 0);
    if (IsPacked()) {
        it.ReadCurrent();
    }
    return it;
}

AttributeList::const_iterator AttributeList::end() const noexcept { return {this, size()}; }

void AttributeList::push_back(const Attribute& value) { push_back(Attribute(value)); }

void AttributeList::push_back(Attribute&& value) {
    Unshare();
    const std::uint32_t size = Items != nullptr ? Items->Size : 0;
    if (size < HeldLimit) {
        if (size == 0 || size == PowerOfTwoAtLeast(size)) {
            const std::uint32_t room = size == 0 ? 1 : 2 * size;
            auto* grown = new (::operator new(sizeof(Storage) + room * sizeof(Attribute))) Storage;
            for (std::uint32_t i = 0; i < size; ++i) {
                new (grown->Held() + i) Attribute(std::move(Items->Held()[i]));
            }
            grown->Size = size;
            Release();
            Items = grown;
        }
        new (Items->Held() + size) Attribute(std::move(value));
        ++Items->Size;
        return;
    }
    if (size == HeldLimit) {
        auto* packed = new Packed;
        try {
            for (std::uint32_t i = 0; i < size; ++i) {
                packed->Add(Items->Held()[i]);
            }
        } catch (...) {
            delete packed;
            throw;
        }
        packed->Size = size;
        Release();
        Items = packed;
    }
    if (size == 0xFFFFFFFFu) {
        throw std::length_error("AttributeList: too many attributes");
    }
    static_cast<Packed*>(Items)->Add(value);
    ++Items->Size;
}

void AttributeList::Append(AttributeList&& other) {
    if (empty()) {
        *this = std::move(other);
        return;
    }
    const AttributeList taken = std::move(other);
    for (auto it = taken.begin(); it != taken.end(); ++it) {
        push_back(*it);
    }
}

void AttributeList::Unshare() {
    if (Items == nullptr || Items->Refs == 1) {
        return;
    }
    AttributeList copy;
    for (auto it = begin(); it != end(); ++it) {
        copy.push_back(*it);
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
            for (std::uint32_t i = 0; i < Items->Size; ++i) {
                Items->Held()[i].~Attribute();
            }
            Items->~Storage();
            ::operator delete(Items);
        }
    }
    Items = nullptr;
}

Attribute AttributeList::const_iterator::operator*() const {
    return List->IsPacked() ? List->PackedAttribute(Current) : List->HeldAttribute(Index);
}

AttributeList::const_iterator& AttributeList::const_iterator::operator++() {
    ++Index;
    if (Index < List->size() && List->IsPacked()) {
        ReadCurrent();
    }
    return *this;
}

void AttributeList::const_iterator::ReadCurrent() { List->ReadPacked(Offset, Current); }

bool operator==(const AttributeList& a, const AttributeList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (*i != *j) {
            return false;
        }
    }
    return true;
}

} // namespace TONARC::AST
