/*
 * Looks names up by hash with linear probing: Slots holds positions into Entries, whose names lie
 * in the pool. Find and Add both go through SlotOf, which needs a table with a free slot in it, so
 * Add grows the table before it is more than half full. No method removes a single entry, so a
 * probe may stop at the first free slot.
 */
#include "NameIndex.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace TONARC::IR {

NameIndex::NameIndex(const NameIndex& other) {
    for (const Entry& entry : other.Entries) {
        Add(entry.Name(), entry.Value);
    }
}

NameIndex& NameIndex::operator=(const NameIndex& other) {
    if (this != &other) {
        NameIndex copy(other);
        *this = std::move(copy);
    }
    return *this;
}

const std::uint64_t* NameIndex::Find(std::string_view name) const {
    if (Slots.empty()) {
        return nullptr;
    }
    const std::uint32_t position = Slots[SlotOf(name)];
    return position == Free ? nullptr : &Entries[position].Value;
}

std::uint64_t NameIndex::at(std::string_view name) const {
    const std::uint64_t* value = Find(name);
    if (value == nullptr) {
        throw std::out_of_range("NameIndex::at() : no entry named " + std::string(name));
    }
    return *value;
}

bool NameIndex::Add(std::string_view name, std::uint64_t value) {
    std::size_t slot = Slots.empty() ? 0 : SlotOf(name);
    if (!Slots.empty() && Slots[slot] != Free) {
        return false;
    }
    // Positions are 32-bit and Free marks an empty slot, so no entry may take that position.
    if (Entries.size() >= Free - 1) {
        throw std::length_error("NameIndex::Add() : too many names");
    }
    // With 16 slots the ninth name gives 18 > 16 and doubles them to 32. The mask changes with the
    // size, so the slot found above no longer holds.
    if ((Entries.size() + 1) * 2 > Slots.size()) {
        Grow();
        slot = SlotOf(name);
    }
    Slots[slot] = static_cast<std::uint32_t>(Entries.size());
    Entries.push_back({Names.Store(name), value});
    return true;
}

std::size_t NameIndex::SlotOf(std::string_view name) const {
    const std::size_t mask = Slots.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(name)&mask;
    while (Slots[slot] != Free && Entries[Slots[slot]].Name() != name) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

void NameIndex::Grow() {
    std::vector<std::uint32_t> slots(Slots.empty() ? 16 : Slots.size() * 2, Free);
    // Goes in before the loop, since SlotOf probes Slots itself.
    Slots.swap(slots);
    for (std::uint32_t i = 0; i < Entries.size(); ++i) {
        Slots[SlotOf(Entries[i].Name())] = i;
    }
}

} // namespace TONARC::IR
