#include "MuteAttributeFactory.h"

namespace TONARC::IR {

namespace {

// A rest ends the track where the note-off would have: at the note's time plus its length.
class MuteProcessor : public IAttributeProcessor {
  public:
    void Process(Event& event) override {
        if (const auto* note = std::get_if<Note>(&event.Value)) {
            event.Value = Rest{note->Duration};
        }
    }
    bool SameAs(const IAttributeProcessor& other) const override {
        return dynamic_cast<const MuteProcessor*>(&other) != nullptr;
    }
    std::uint64_t Key() const override { return 1; }
};

} // namespace

std::unique_ptr<IAttributeProcessor>
MuteAttributeFactory::CreateProcessor(const AST::Attribute& attribute) {
    ValidateArgumentCount(attribute, 0);
    return std::make_unique<MuteProcessor>();
}

} // namespace TONARC::IR
