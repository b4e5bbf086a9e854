#include "AttributeStore.h"

#include "syntax_tree/AttributePosition.h"
#include "syntax_tree/Varint.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace TONARC::IR {

namespace {

// Each attribute is a number, then what it says follows: the number of its name times
// sixteen (zero for a name given as its text, which follows as its length and its bytes),
// plus eight for the last attribute of its list, plus HasArguments and the kind of its
// position, which follows as PutPosition writes it. Then the length of the packed arguments
// and their bytes.
constexpr unsigned LastOfList = 8;
constexpr unsigned NameShift = 4;
constexpr std::uint32_t Unnumbered = 0;
// Names beyond these are rare enough to be kept as their text, which a source of millions of
// distinct names holds anyway.
constexpr std::size_t NumberedNames = 4096;
constexpr std::size_t MostHandles = 0xFFFFFFFFu;

// Reads the bytes of a list in order.
class Reader {
  public:
    Reader(const SegmentedVector<unsigned char, 14>& bytes, std::size_t at)
        : Bytes(bytes), At(at) {}

    std::uint64_t Number() {
        return AST::GetVarint([this]() { return Bytes[At++]; });
    }
    std::string Text() {
        std::string text(static_cast<std::size_t>(Number()), '\0');
        for (char& byte : text) {
            byte = static_cast<char>(Bytes[At++]);
        }
        return text;
    }

  private:
    const SegmentedVector<unsigned char, 14>& Bytes;
    std::size_t At;
};

} // namespace

AttributeStore::Handle AttributeStore::Add(const AST::AttributeList& attributes) {
    if (attributes.empty()) {
        return None;
    }
    if (Bytes.size() >= MostHandles) {
        throw std::length_error("AttributeStore::Add() : too many attributes");
    }
    const auto handle = static_cast<Handle>(Bytes.size() + 1);
    AST::SourceLocation before;
    std::size_t left = attributes.size();
    for (const AST::Attribute& attribute : attributes) {
        const std::uint32_t number = NumberOf(attribute.Name);
        const std::string_view arguments = attribute.Arguments.PackedBytes();
        const AST::SourceLocation at = attribute.Location;
        const unsigned position = AST::PositionKindOf(at, before);
        Put(std::uint64_t{number} << NameShift | (--left == 0 ? LastOfList : 0) |
            (arguments.empty() ? 0 : AST::HasArguments) | position);
        if (number == Unnumbered) {
            Put(attribute.Name.View());
        }
        AST::PutPosition(position, at, before, [this](std::uint64_t value) { Put(value); });
        if (!arguments.empty()) {
            Put(arguments);
        }
        before = at;
    }
    return handle;
}

AST::AttributeList AttributeStore::Read(Handle handle) const {
    AST::AttributeList attributes;
    if (handle == None) {
        return attributes;
    }
    Reader in(Bytes, handle - 1);
    AST::SourceLocation at;
    for (;;) {
        const std::uint64_t head = in.Number();
        AST::Attribute attribute;
        const auto number = static_cast<std::uint32_t>(head >> NameShift);
        attribute.Name = number == Unnumbered ? AST::AttributeName(in.Text()) : Names[number - 1];
        at = AST::ReadPosition(static_cast<unsigned>(head), at, [&in] { return in.Number(); });
        attribute.Location = at;
        if ((head & AST::HasArguments) != 0) {
            attribute.Arguments = AST::AttributeArgumentList::FromPackedBytes(in.Text());
        }
        attributes.push_back(std::move(attribute));
        if ((head & LastOfList) != 0) {
            return attributes;
        }
    }
}

void AttributeStore::clear() noexcept {
    Bytes.clear();
    std::vector<AST::AttributeName>().swap(Names);
    NameNumbers = NameIndex();
    LastNumber = Unnumbered;
}

std::uint32_t AttributeStore::NumberOf(const AST::AttributeName& name) {
    if (LastNumber != Unnumbered && Names[LastNumber - 1] == name) {
        return LastNumber;
    }
    std::uint32_t number = Unnumbered;
    if (const std::uint64_t* found = NameNumbers.Find(name.View())) {
        number = static_cast<std::uint32_t>(*found);
    } else if (Names.size() < NumberedNames) {
        Names.push_back(name);
        number = static_cast<std::uint32_t>(Names.size());
        NameNumbers.Add(name.View(), number);
    } else {
        return Unnumbered;
    }
    LastNumber = number;
    return number;
}

void AttributeStore::Put(std::uint64_t value) {
    AST::PutVarint(value, [this](unsigned char byte) { Bytes.push_back(byte); });
}

void AttributeStore::Put(std::string_view bytes) {
    Put(bytes.size());
    for (const char byte : bytes) {
        Bytes.push_back(static_cast<unsigned char>(byte));
    }
}

} // namespace TONARC::IR
