/*
 * Scales the velocity of each note event it is given by the ratio of the attribute's argument to
 * 72, in integer arithmetic.
 */
#include "VelocityAttributeFactory.h"

#include <algorithm>

namespace TONARC::IR {

namespace {

constexpr std::int64_t UnmarkedVelocity = 72;

class VelocityProcessor : public IAttributeProcessor {
  public:
    explicit VelocityProcessor(std::int32_t velocity) : Velocity(velocity) {}

    void Process(Event& event) override {
        if (auto* note = std::get_if<Note>(&event.Value)) {
            // Rounded to the nearest, halves up.
            const std::int64_t scaled =
                (2 * std::int64_t{note->OnVelocity} * Velocity + UnmarkedVelocity) /
                (2 * UnmarkedVelocity);
            // With V = 100, a note at 90 gives (18000 + 72) / 144 = 125, and one at 100 gives 139,
            // cut to 127. The floor of 1 matters because MIDI reads a note-on with velocity 0 as a
            // note-off.
            note->OnVelocity = static_cast<int>(std::clamp<std::int64_t>(scaled, 1, 127));
        }
    }
    bool SameAs(const IAttributeProcessor& other) const override {
        const auto* velocity = dynamic_cast<const VelocityProcessor*>(&other);
        return velocity != nullptr && velocity->Velocity == Velocity;
    }
    std::uint64_t Key() const override {
        // The low three bits are fixed at 3 and the velocity sits above them, so processors that
        // are SameAs share a key.
        return std::uint64_t{static_cast<std::uint32_t>(Velocity)} << 3 | 3;
    }

  private:
    std::int32_t Velocity;
};

} // namespace

std::unique_ptr<IAttributeProcessor>
VelocityAttributeFactory::CreateProcessor(const AST::Attribute& attribute) {
    const std::int32_t velocity =
        OnlyIntArgument(attribute, 1, 127, Message::MessageID::InvalidVelocityValue);
    return std::make_unique<VelocityProcessor>(velocity);
}

} // namespace TONARC::IR
