#include "TransposeAttributeFactory.h"

#include "diagnostics/Exceptions.h"

namespace TONARC::IR {

using Message::MessageID;

namespace {

class TransposeProcessor : public IAttributeProcessor {
  public:
    // The source name is the factory's, which outlives every processor it makes.
    TransposeProcessor(std::int32_t semitones, const std::string& sourceName,
                       Message::SourceLocation location)
        : Semitones(semitones), SourceName(&sourceName), Location(location) {}

    void Process(Event& event) override {
        auto* note = std::get_if<Note>(&event.Value);
        if (note == nullptr || Semitones == 0) {
            return;
        }
        const std::int64_t key =
            std::int64_t{note->Number.Name} + 12 * std::int64_t{note->Number.Octave};
        const std::int64_t moved = key + Semitones;
        const bool playable = moved >= 0 && moved <= 127;
        // A note that was out of range already is the note's own error, reported where it
        // is written; only a note this attribute pushes out is reported here.
        if (!playable && key >= 0 && key <= 127) {
            throw Exceptions::MessageException(
                {Message::MessageKind::Error,
                 MessageID::TransposedNoteOutOfRange,
                 *SourceName,
                 Location,
                 {std::to_string(Semitones), std::to_string(moved)}});
        }
        if (playable) {
            note->Number = MIDI::NoteNumber{static_cast<std::int32_t>(moved % 12),
                                            static_cast<std::int32_t>(moved / 12)};
        } else {
            note->Number.Name += Semitones;
        }
    }

    // A transposition reports where it is written, so only one of the same list is alike.
    bool SameAs(const IAttributeProcessor& other) const override {
        const auto* transpose = dynamic_cast<const TransposeProcessor*>(&other);
        return transpose != nullptr && transpose->Semitones == Semitones &&
               transpose->SourceName == SourceName && transpose->Location == Location;
    }
    std::uint64_t Key() const override {
        const std::uint64_t mixed = std::uint64_t{static_cast<std::uint32_t>(Semitones)} ^
                                    Location.Line << 40 ^ Location.Column << 8;
        return mixed << 3 | 4;
    }

  private:
    std::int32_t Semitones;
    const std::string* SourceName;
    Message::SourceLocation Location;
};

} // namespace

std::unique_ptr<IAttributeProcessor>
TransposeAttributeFactory::CreateProcessor(const AST::Attribute& attribute) {
    const std::int32_t semitones =
        OnlyIntArgument(attribute, -127, 127, MessageID::InvalidTransposeValue);
    return std::make_unique<TransposeProcessor>(semitones, GetSourceName(), attribute.Location);
}

} // namespace TONARC::IR
