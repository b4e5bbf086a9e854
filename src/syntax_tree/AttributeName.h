#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace TONARC::AST {

/// An attribute's name in eight bytes that copy as a plain word: up to seven bytes are held in
/// place, a longer name is kept once in a table of the distinct long names, which only grows.
/// A source may repeat an attribute millions of times, nearly always under a handful of names.
class AttributeName {
  public:
    AttributeName() noexcept = default;
    AttributeName(std::string_view text);
    AttributeName(const std::string& text) : AttributeName(std::string_view(text)) {}
    AttributeName(const char* text) : AttributeName(std::string_view(text)) {}

    std::string_view View() const noexcept;
    operator std::string_view() const noexcept { return View(); }
    operator std::string() const { return std::string(View()); }
    std::size_t size() const noexcept { return View().size(); }
    bool empty() const noexcept { return Word == EmptyWord; }

    // A name is held in exactly one form, so equal names have equal words.
    friend bool operator==(const AttributeName& a, const AttributeName& b) noexcept {
        return a.Word == b.Word;
    }
    friend bool operator==(const AttributeName& a, std::string_view b) noexcept {
        return a.View() == b;
    }
    friend bool operator==(std::string_view a, const AttributeName& b) noexcept {
        return a == b.View();
    }
    friend bool operator==(const AttributeName& a, const std::string& b) noexcept {
        return a.View() == b;
    }
    friend bool operator==(const std::string& a, const AttributeName& b) noexcept {
        return a == b.View();
    }
    friend bool operator==(const AttributeName& a, const char* b) noexcept { return a.View() == b; }
    template <typename T> friend bool operator!=(const AttributeName& a, const T& b) noexcept {
        return !(a == b);
    }
    friend std::ostream& operator<<(std::ostream& out, const AttributeName& name);
    friend std::string operator+(std::string a, const AttributeName& b) {
        return a.append(b.View());
    }
    friend std::string operator+(const AttributeName& a, const std::string& b) {
        return std::string(a.View()).append(b);
    }

  private:
    // A long attribute list keeps the words of names it meets too seldom to number them.
    friend class AttributeList;

    // In place, the lowest byte holds the length times two plus one and the bytes above it the
    // characters (the unused ones zero); otherwise the word is the place where the table keeps
    // the name, which is aligned and so has its lowest bit clear.
    static constexpr std::uint64_t EmptyWord = 1;
    static constexpr std::size_t InPlaceBytes = 7;

    std::uint64_t Word = EmptyWord;
};

} // namespace TONARC::AST
