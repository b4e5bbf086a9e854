#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace TONARC::AST {

/// A name in eight bytes: up to seven bytes are held in place, a longer name in one exact
/// block on the heap. A song names thousands of phrases and plays each from a track item,
/// nearly always by a short name. Reads as a std::string_view; copies deeply.
class CompactString {
  public:
    CompactString() noexcept = default;
    CompactString(std::string_view text) { Assign(text); }
    CompactString(const std::string& text) : CompactString(std::string_view(text)) {}
    CompactString(const char* text) : CompactString(std::string_view(text)) {}
    CompactString(const CompactString& other) { Assign(other.View()); }
    CompactString(CompactString&& other) noexcept : Word(other.Word) { other.Word = EmptyWord; }
    CompactString& operator=(const CompactString& other);
    CompactString& operator=(CompactString&& other) noexcept;
    ~CompactString() { Release(); }

    std::string_view View() const noexcept;
    operator std::string_view() const noexcept { return View(); }
    operator std::string() const { return std::string(View()); }
    std::size_t size() const noexcept { return View().size(); }
    bool empty() const noexcept { return size() == 0; }

    friend bool operator==(const CompactString& a, const CompactString& b) noexcept {
        return a.View() == b.View();
    }
    friend bool operator==(const CompactString& a, std::string_view b) noexcept {
        return a.View() == b;
    }
    friend bool operator==(std::string_view a, const CompactString& b) noexcept {
        return a == b.View();
    }
    friend bool operator==(const CompactString& a, const std::string& b) noexcept {
        return a.View() == b;
    }
    friend bool operator==(const std::string& a, const CompactString& b) noexcept {
        return a == b.View();
    }
    friend bool operator==(const CompactString& a, const char* b) noexcept { return a.View() == b; }
    template <typename T> friend bool operator!=(const CompactString& a, const T& b) noexcept {
        return !(a == b);
    }
    friend std::string operator+(std::string a, const CompactString& b) {
        return a.append(b.View());
    }
    friend std::string operator+(const CompactString& a, const std::string& b) {
        return std::string(a.View()).append(b);
    }

  private:
    // In place, the lowest byte holds the length times two plus one and the bytes above it the
    // characters; on the heap, the word is the address of a block that starts with the length,
    // which is aligned and so has its lowest bit clear.
    static constexpr std::uint64_t EmptyWord = 1;
    static constexpr std::size_t InPlaceBytes = 7;

    bool InPlace() const noexcept { return (Word & 1) != 0; }
    void Assign(std::string_view text);
    void Release() noexcept;

    std::uint64_t Word = EmptyWord;
};

} // namespace TONARC::AST
