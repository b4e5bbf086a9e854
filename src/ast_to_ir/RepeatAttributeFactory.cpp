/*
 * Turns a repeat attribute into a processor that only carries a checked count, read back through
 * GetRepeatCount, while events pass through it unchanged.
 */
#include "RepeatAttributeFactory.h"

namespace TONARC::IR {

namespace {

// Leaves the events alone: the processor plays the item's block several times instead.
class RepeatProcessor : public IAttributeProcessor {
  public:
    explicit RepeatProcessor(std::uint32_t count) : Count(count) {}
    void Process(Event&) override {}
    std::uint32_t GetRepeatCount() const override { return Count; }
    bool SameAs(const IAttributeProcessor& other) const override {
        const auto* repeat = dynamic_cast<const RepeatProcessor*>(&other);
        return repeat != nullptr && repeat->Count == Count;
    }
    // The count sits above three low bits that hold the tag 2, where TransposeProcessor puts 4: a
    // count of 3 gives 3 * 8 + 2 = 26.
    std::uint64_t Key() const override { return std::uint64_t{Count} << 3 | 2; }

  private:
    std::uint32_t Count;
};

} // namespace

std::unique_ptr<IAttributeProcessor>
RepeatAttributeFactory::CreateProcessor(const AST::Attribute& attribute) {
    const std::int32_t count =
        OnlyIntArgument(attribute, 1, 100, Message::MessageID::InvalidRepeatCount);
    return std::make_unique<RepeatProcessor>(static_cast<std::uint32_t>(count));
}

} // namespace TONARC::IR
