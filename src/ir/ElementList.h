#pragma once

#include "PackedVector.h"
#include "midi/NoteNumber.h"
#include "syntax_tree/NodeArena.h"
#include "syntax_tree/OutOfLineVector.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace TONARC::IR {

namespace Detail {

/// Whether a note carries a source position (line and column) to keep with it.
template <typename T, typename = void> struct HasLocation : std::false_type {};
template <typename T>
struct HasLocation<T, std::void_t<decltype(std::declval<T&>().Location.Line),
                                  decltype(std::declval<T&>().Location.Column)>> : std::true_type {
};

/// The low 32 bits of the position of a note held in place; nothing for notes without one.
template <bool> struct PackedLocation {};
template <> struct PackedLocation<true> { std::uint32_t Position = 0; };

} // namespace Detail

/// The elements of one block, each in twelve bytes (sixteen when notes carry a position): a
/// note whose name, octave, velocities and position fit, a rest and a block reference are held
/// in place; any other element is held whole in a second list, and the element holds its index
/// there. A position takes 36 bits, split between line and column in one of four ways, so
/// that a source of many short lines and one of a few long lines both fit. Elements are read as
/// BlockElement values, exactly as they were stored. Generic over the element types, which the IR
/// defines.
template <typename Element, typename Event, typename NoteEvent, typename RestEvent,
          typename Reference>
class BasicElementList {
  public:
    class const_iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Element;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Element;

        const_iterator() = default;
        const_iterator(const BasicElementList* list, std::size_t index)
            : List(list), Index(index) {}
        Element operator*() const { return (*List)[Index]; }
        const_iterator& operator++() {
            ++Index;
            return *this;
        }
        const_iterator operator++(int) { return {List, Index++}; }
        const_iterator& operator--() {
            --Index;
            return *this;
        }
        const_iterator& operator+=(difference_type n) {
            Index += static_cast<std::size_t>(n);
            return *this;
        }
        const_iterator operator+(difference_type n) const {
            return {List, Index + static_cast<std::size_t>(n)};
        }
        difference_type operator-(const const_iterator& other) const {
            return static_cast<difference_type>(Index) - static_cast<difference_type>(other.Index);
        }
        Element operator[](difference_type n) const { return *(*this + n); }
        bool operator==(const const_iterator& other) const { return Index == other.Index; }
        bool operator!=(const const_iterator& other) const { return Index != other.Index; }
        bool operator<(const const_iterator& other) const { return Index < other.Index; }

      private:
        const BasicElementList* List = nullptr;
        std::size_t Index = 0;
    };

    /// What an element is, without reading it whole.
    enum class Kind { Note, Rest, BlockReference, Other };

    BasicElementList() = default;
    BasicElementList(std::initializer_list<Element> elements) { Append(elements); }
    BasicElementList(const std::vector<Element>& elements) { Append(elements); }

    std::size_t size() const { return Packed.size(); }
    bool empty() const { return Packed.empty(); }
    std::size_t capacity() const { return Packed.capacity(); }
    void reserve(std::size_t n) { Packed.reserve(n); }
    /// The storage of the elements held in place, for memory advice.
    void* data() { return Packed.data(); }
    std::size_t ElementBytes() const { return sizeof(PackedElement); }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    Element operator[](std::size_t i) const {
        const PackedElement& p = Packed[i];
        switch (p.Tag()) {
        case NoteTag:
            return Event{p.Time, NoteOf(p)};
        case RestTag:
            return Event{p.Time, RestEvent{p.Value}};
        case ReferenceTag:
            return Reference{static_cast<std::uint64_t>(p.Word >> 4) << 32 |
                             static_cast<std::uint32_t>(p.Value)};
        default:
            return Others[static_cast<std::uint32_t>(p.Value)];
        }
    }
    Element back() const { return (*this)[size() - 1]; }

    /// The time and the note of an element whose kind is Kind::Note.
    std::pair<std::int32_t, NoteEvent> NoteAt(std::size_t i) const {
        return {Packed[i].Time, NoteOf(Packed[i])};
    }
    /// The fields of a note held in place, without its position, which only messages need.
    struct NoteFields {
        std::int32_t Time;
        std::int32_t Duration;
        /// The name in bits 3..0 and the octave in bits 7..4.
        std::uint32_t Pitch;
        std::uint32_t OnVelocity;
        std::uint32_t OffVelocity;
    };
    /// From element i on, the index of the first element that is neither a note nor a rest,
    /// or the size.
    std::size_t SkipNotesAndRests(std::size_t i) const {
        const PackedElement* const begin = Packed.data();
        const PackedElement* const end = begin + Packed.size();
        const PackedElement* p = begin + i;
        while (p != end && p->Tag() <= RestTag) {
            ++p;
        }
        return static_cast<std::size_t>(p - begin);
    }
    /// From element i on, the index of the first element that is neither a note nor a rest
    /// (or the size), and the number of notes before it.
    std::pair<std::size_t, std::size_t> NotesAndRestsFrom(std::size_t i) const {
        const PackedElement* const begin = Packed.data();
        const PackedElement* const end = begin + Packed.size();
        const PackedElement* p = begin + i;
        std::size_t rests = 0;
        for (; p != end && p->Tag() <= RestTag; ++p) {
            rests += p->Tag();
        }
        static_assert(NoteTag == 0 && RestTag == 1);
        const auto passed = static_cast<std::size_t>(p - begin);
        return {passed, passed - i - rests};
    }
    /// Hands each element from i on to note (its NoteFields) or to rest (its time and
    /// duration), until one of them returns false or an element is neither; returns the index
    /// of that element, or the size.
    template <typename NoteVisitor, typename RestVisitor>
    std::size_t VisitNotesAndRests(std::size_t i, NoteVisitor&& note, RestVisitor&& rest) const {
        const std::size_t end = size();
        for (; i < end; ++i) {
            const PackedElement& p = Packed[i];
            if (p.Tag() == NoteTag) {
                if (!note(NoteFields{p.Time, p.Value, p.Field(4, 8), p.Field(12, 7),
                                     p.Field(19, 7)})) {
                    break;
                }
            } else if (p.Tag() != RestTag || !rest(p.Time, p.Value)) {
                break;
            }
        }
        return i;
    }
    /// The time and the duration of an element whose kind is Kind::Rest.
    std::pair<std::int32_t, std::int32_t> RestAt(std::size_t i) const {
        return {Packed[i].Time, Packed[i].Value};
    }

    Kind KindAt(std::size_t i) const {
        switch (Packed[i].Tag()) {
        case NoteTag:
            return Kind::Note;
        case RestTag:
            return Kind::Rest;
        case ReferenceTag:
            return Kind::BlockReference;
        default:
            return Kind::Other;
        }
    }

    void push_back(const Element& element) {
        if (const auto* event = std::get_if<Event>(&element)) {
            push_back(*event);
        } else if (const auto* reference = std::get_if<Reference>(&element)) {
            push_back(*reference);
        } else {
            PushOther(element);
        }
    }
    void push_back(const Event& event) {
        if (const auto* note = std::get_if<NoteEvent>(&event.Value)) {
            PushNote(event.Time, *note);
        } else if (const auto* rest = std::get_if<RestEvent>(&event.Value)) {
            PushRest(event.Time, rest->Duration);
        } else {
            PushOther(event);
        }
    }
    void push_back(const Reference& reference) {
        if (const auto packed = PackReference(reference)) {
            Packed.push_back(*packed);
        } else {
            PushOther(reference);
        }
    }
    void PushNote(std::int32_t time, const NoteEvent& note) {
        // Nearly every note has its fields in range and its position on a line below 2^20
        // and in a column below 2^16, the first split: it is packed without trying the others.
        const auto name = static_cast<std::uint32_t>(note.Number.Name);
        const auto octave = static_cast<std::uint32_t>(note.Number.Octave);
        const auto on = static_cast<std::uint32_t>(note.OnVelocity);
        const auto off = static_cast<std::uint32_t>(note.OffVelocity);
        if constexpr (Located) {
            const std::uint64_t line = note.Location.Line;
            const std::uint64_t column = note.Location.Column;
            if ((name | octave) <= 0x0F && (on | off) <= 0x7F &&
                (line >> (PositionBits - ColumnBits[0]) | column >> ColumnBits[0]) == 0) {
                const std::uint64_t position = line << ColumnBits[0] | column;
                PackedElement packed(time,
                                     static_cast<std::uint32_t>(position >> 32) << 28 | off << 19 |
                                         on << 12 | octave << 8 | name << 4 | NoteTag,
                                     note.Duration);
                packed.Position = static_cast<std::uint32_t>(position);
                Packed.push_back(packed);
                return;
            }
        }
        PushAnyNote(time, note);
    }
    void PushRest(std::int32_t time, std::int32_t duration) {
        Packed.emplace_back(time, RestTag, duration);
    }

    /// Moves a list of a few elements held in place, done growing, into the arena, where
    /// they take no more than their size: most blocks of a large song hold one or two. The
    /// arena must outlive the list; a list that grows again moves back to the heap.
    void KeepIn(AST::NodeArena& arena) {
        if (Packed.capacity() != 0 && !Packed.empty() && Packed.size() <= ArenaElements) {
            Packed.MoveInto(
                arena.Allocate(Packed.size() * sizeof(PackedElement), alignof(PackedElement)));
        }
    }

    /// Replaces the elements by n copies of the value.
    template <typename T> void assign(std::size_t n, const T& value) {
        Packed.clear();
        Others.clear();
        reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            push_back(value);
        }
    }

    /// Replaces the element at i.
    void Set(std::size_t i, const Element& element) {
        if (const auto packed = Pack(element)) {
            Packed[i] = *packed;
            return;
        }
        const PackedElement& old = Packed[i];
        if (old.Tag() == OtherTag) {
            Others[static_cast<std::uint32_t>(old.Value)] = element;
            return;
        }
        Packed[i] = PackedElement(0, OtherTag, static_cast<std::int32_t>(Others.size()));
        Others.push_back(element);
    }

  private:
    static constexpr std::uint32_t NoteTag = 0;
    static constexpr std::uint32_t RestTag = 1;
    static constexpr std::uint32_t ReferenceTag = 2;
    static constexpr std::uint32_t OtherTag = 15;

    static constexpr bool Located = Detail::HasLocation<NoteEvent>::value;
    static constexpr std::size_t ArenaElements = 4;

    struct PackedElement : Detail::PackedLocation<Located> {
        PackedElement(std::int32_t time, std::uint32_t word, std::int32_t value)
            : Time(time), Word(word), Value(value) {}

        std::int32_t Time;
        /// The tag in the low four bits, then the fields of a note (up to bit 25, then the split
        /// of its position and the position's top four bits), or the high bits of a block
        /// reference.
        std::uint32_t Word;
        /// A duration, the low half of a block reference, or an index into Others.
        std::int32_t Value;

        std::uint32_t Tag() const { return Word & 0x0F; }
        std::uint32_t Field(unsigned shift, unsigned bits) const {
            return (Word >> shift) & ((1u << bits) - 1);
        }
    };
    static_assert(sizeof(PackedElement) == (Located ? 16 : 12));

    /// The bits of the column in each split of a position; the line has the rest of 36.
    static constexpr unsigned ColumnBits[4] = {16, 10, 24, 32};
    static constexpr unsigned PositionBits = 36;

    template <typename T>
    static bool PackPosition(T line, T column, unsigned& split, std::uint64_t& position) {
        const auto wideLine = static_cast<std::uint64_t>(line);
        const auto wideColumn = static_cast<std::uint64_t>(column);
        for (unsigned i = 0; i < 4; ++i) {
            const unsigned bits = ColumnBits[i];
            if (wideColumn >> bits == 0 && wideLine >> (PositionBits - bits) == 0) {
                split = i;
                position = wideLine << bits | wideColumn;
                return true;
            }
        }
        return false;
    }

    /// The element held in place, or nothing for one held whole in Others.
    static std::optional<PackedElement> Pack(const Element& element) {
        if (const auto* reference = std::get_if<Reference>(&element)) {
            return PackReference(*reference);
        }
        const auto* event = std::get_if<Event>(&element);
        if (event == nullptr) {
            return std::nullopt;
        }
        if (const auto* note = std::get_if<NoteEvent>(&event->Value)) {
            return PackNote(event->Time, *note);
        }
        if (const auto* rest = std::get_if<RestEvent>(&event->Value)) {
            return PackedElement(event->Time, RestTag, rest->Duration);
        }
        return std::nullopt;
    }
    static std::optional<PackedElement> PackReference(const Reference& reference) {
        const std::uint64_t id = reference.BlockID;
        if (id >> 60 != 0) {
            return std::nullopt;
        }
        return PackedElement(0, static_cast<std::uint32_t>(id >> 32) << 4 | ReferenceTag,
                             static_cast<std::int32_t>(static_cast<std::uint32_t>(id)));
    }
    static std::optional<PackedElement> PackNote(std::int32_t time, const NoteEvent& note) {
        const std::int32_t name = note.Number.Name;
        const std::int32_t octave = note.Number.Octave;
        bool fits = Fits(name, 0x0F) && Fits(octave, 0x0F) && Fits(note.OnVelocity, 0x7F) &&
                    Fits(note.OffVelocity, 0x7F);
        [[maybe_unused]] unsigned split = 0;
        [[maybe_unused]] std::uint64_t position = 0;
        if constexpr (Located) {
            fits = fits && PackPosition(note.Location.Line, note.Location.Column, split, position);
        }
        if (!fits) {
            return std::nullopt;
        }
        PackedElement packed(time,
                             static_cast<std::uint32_t>(note.OffVelocity) << 19 |
                                 static_cast<std::uint32_t>(note.OnVelocity) << 12 |
                                 static_cast<std::uint32_t>(octave) << 8 |
                                 static_cast<std::uint32_t>(name) << 4 | NoteTag,
                             note.Duration);
        if constexpr (Located) {
            packed.Word |= static_cast<std::uint32_t>(position >> 32) << 28 | split << 26;
            packed.Position = static_cast<std::uint32_t>(position);
        }
        return packed;
    }
    static NoteEvent NoteOf(const PackedElement& p) {
        NoteEvent note{};
        note.Number = MIDI::NoteNumber(static_cast<std::int32_t>(p.Field(4, 4)),
                                       static_cast<std::int32_t>(p.Field(8, 4)));
        note.OnVelocity = static_cast<int>(p.Field(12, 7));
        note.Duration = p.Value;
        note.OffVelocity = static_cast<int>(p.Field(19, 7));
        if constexpr (Located) {
            const unsigned bits = ColumnBits[p.Field(26, 2)];
            const std::uint64_t position = std::uint64_t{p.Field(28, 4)} << 32 | p.Position;
            note.Location.Line = static_cast<decltype(note.Location.Line)>(position >> bits);
            note.Location.Column = static_cast<decltype(note.Location.Column)>(
                position & ((std::uint64_t{1} << bits) - 1));
        }
        return note;
    }
    static bool Fits(std::int32_t value, std::uint32_t maximum) {
        return static_cast<std::uint32_t>(value) <= maximum;
    }
    /// Kept out of the common path, so that packing a plain note costs no more than it does.
    [[gnu::noinline]] void PushAnyNote(std::int32_t time, const NoteEvent& note) {
        if (const auto packed = PackNote(time, note)) {
            Packed.push_back(*packed);
        } else {
            PushOther(Event{time, note});
        }
    }
    template <typename Range> void Append(const Range& elements) {
        reserve(elements.size());
        for (const auto& element : elements) {
            push_back(element);
        }
    }
    template <typename T> void PushOther(const T& element) {
        Packed.emplace_back(0, OtherTag, static_cast<std::int32_t>(Others.size()));
        Others.push_back(element);
    }

    PackedVector<PackedElement> Packed;
    /// Nearly every element is held in place, so the rest cost one pointer until there is one.
    AST::OutOfLineVector<Element> Others;
};

} // namespace TONARC::IR
