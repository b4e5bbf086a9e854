#include "AttributeList.h"

#include "AST.h"

#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace TONARC::AST {

static_assert(std::is_nothrow_move_constructible_v<Attribute>);

// The first block follows the counts in the same allocation and holds up to FirstBlock
// attributes, growing by doubling (a list that short is moved as it grows); every further
// block is allocated once and keeps its place: block k holds FirstBlock << k attributes, and
// none holds more than LastBlock. A fresh block's pages are not touched before they are
// written, so the room it keeps in reserve costs little.
struct AttributeList::Storage {
    std::uint32_t Refs = 1;
    std::uint32_t Size = 0;
    /// The blocks after the first; null until there is one. Its room is the smallest power
    /// of two that holds their number.
    Attribute** Blocks = nullptr;

    Attribute* First() { return reinterpret_cast<Attribute*>(this + 1); }
};

namespace {

constexpr std::size_t FirstBlock = 32;
constexpr std::size_t LastBlock = 8192;
static_assert(sizeof(AttributeList) == sizeof(void*));

std::size_t PowerOfTwoAtLeast(std::size_t value) {
    std::size_t power = 1;
    while (power < value) {
        power <<= 1;
    }
    return power;
}

std::size_t FloorLog2(std::size_t value) {
    std::size_t log = 0;
    while (value >>= 1) {
        ++log;
    }
    return log;
}

std::size_t BlockCapacity(std::size_t block) {
    return block >= 8 ? LastBlock : FirstBlock << block;
}

// The block (past the first) and the place in it of the attribute at index >= FirstBlock.
std::pair<std::size_t, std::size_t> Locate(std::size_t index) {
    if (index < LastBlock) {
        const std::size_t block = FloorLog2(index / FirstBlock);
        return {block, index - (FirstBlock << block)};
    }
    return {index / LastBlock + 7, index % LastBlock};
}
static_assert(FirstBlock << 8 == LastBlock);

void* Allocate(std::size_t attributes, std::size_t extra = 0) {
    return ::operator new(extra + attributes * sizeof(Attribute));
}

} // namespace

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

Attribute& AttributeList::Slot(std::size_t index) const {
    if (index < FirstBlock) {
        return Items->First()[index];
    }
    const auto [block, offset] = Locate(index);
    return Items->Blocks[block][offset];
}

const Attribute& AttributeList::operator[](std::size_t index) const { return Slot(index); }

Attribute& AttributeList::operator[](std::size_t index) {
    Unshare();
    return Slot(index);
}

const Attribute& AttributeList::at(std::size_t index) const {
    if (index >= size()) {
        throw std::out_of_range("AttributeList::at");
    }
    return Slot(index);
}

AttributeList::const_iterator AttributeList::begin() const noexcept { return {this, 0}; }

AttributeList::const_iterator AttributeList::end() const noexcept { return {this, size()}; }

Attribute* AttributeList::Grow() {
    if (Items == nullptr) {
        Items = new (Allocate(1, sizeof(Storage))) Storage;
        return Items->First();
    }
    const std::size_t size = Items->Size;
    if (size < FirstBlock) {
        if (size == PowerOfTwoAtLeast(size)) {
            auto* grown = new (Allocate(2 * size, sizeof(Storage))) Storage;
            for (std::size_t i = 0; i < size; ++i) {
                new (grown->First() + i) Attribute(std::move(Items->First()[i]));
                Items->First()[i].~Attribute();
            }
            grown->Size = Items->Size;
            ::operator delete(Items);
            Items = grown;
        }
        return Items->First() + size;
    }
    const auto [block, offset] = Locate(size);
    if (offset == 0) {
        if (block == 0 || block == PowerOfTwoAtLeast(block)) {
            auto** blocks = new Attribute*[block == 0 ? 1 : 2 * block];
            for (std::size_t i = 0; i < block; ++i) {
                blocks[i] = Items->Blocks[i];
            }
            delete[] Items->Blocks;
            Items->Blocks = blocks;
        }
        Items->Blocks[block] = static_cast<Attribute*>(Allocate(BlockCapacity(block)));
    }
    return Items->Blocks[block] + offset;
}

void AttributeList::push_back(const Attribute& value) { push_back(Attribute(value)); }

void AttributeList::push_back(Attribute&& value) {
    Unshare();
    new (Grow()) Attribute(std::move(value));
    ++Items->Size;
}

void AttributeList::Append(AttributeList&& other) {
    if (empty()) {
        *this = std::move(other);
        return;
    }
    const AttributeList taken = std::move(other);
    for (const auto& attribute : taken) {
        push_back(attribute);
    }
}

void AttributeList::Unshare() {
    if (Items == nullptr || Items->Refs == 1) {
        return;
    }
    AttributeList copy;
    for (const auto& attribute : *this) {
        copy.push_back(attribute);
    }
    *this = std::move(copy);
}

void AttributeList::Release() noexcept {
    if (Items == nullptr) {
        return;
    }
    if (--Items->Refs == 0) {
        const std::size_t size = Items->Size;
        for (std::size_t i = 0; i < size; ++i) {
            Slot(i).~Attribute();
        }
        if (size > FirstBlock) {
            const std::size_t blocks = Locate(size - 1).first + 1;
            for (std::size_t i = 0; i < blocks; ++i) {
                ::operator delete(Items->Blocks[i]);
            }
        }
        delete[] Items->Blocks;
        Items->~Storage();
        ::operator delete(Items);
    }
    Items = nullptr;
}

bool operator==(const AttributeList& a, const AttributeList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace TONARC::AST
