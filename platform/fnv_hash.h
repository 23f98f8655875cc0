// FNV-1a, 32 and 64 bits: the same value on every machine and in every
// build, unlike std::hash. Saved files, lock names and seeds are made of
// these values, so they may never change.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>

namespace kirari {

// A running hash, fed byte by byte.
template <typename Value>
requires std::same_as<Value, std::uint32_t> || std::same_as<Value, std::uint64_t>
class Fnv1a {
public:
    constexpr void addByte(std::uint8_t byte) { mix(byte); }
    constexpr void addBytes(std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t byte : bytes) mix(byte);
    }
    constexpr void addText(std::string_view text) {
        for (const char c : text) mix(static_cast<std::uint8_t>(c));
    }
    // A whole number in one step, as the table's decision seeds mix theirs:
    // not the FNV-1a of its bytes.
    constexpr void addWord(Value word) { mix(word); }
    constexpr Value value() const { return hash_; }

private:
    static constexpr bool wide = sizeof(Value) == 8;
    static constexpr Value offsetBasis = wide ? Value(14695981039346656037ULL) : Value(2166136261u);
    static constexpr Value prime = wide ? Value(1099511628211ULL) : Value(16777619u);

    constexpr void mix(Value unit) { hash_ = (hash_ ^ unit) * prime; }

    Value hash_ = offsetBasis;
};

inline constexpr std::uint32_t fnv1a32(std::span<const std::uint8_t> bytes) {
    Fnv1a<std::uint32_t> hash;
    hash.addBytes(bytes);
    return hash.value();
}

inline constexpr std::uint64_t fnv1a64(std::string_view text) {
    Fnv1a<std::uint64_t> hash;
    hash.addText(text);
    return hash.value();
}

}  // namespace kirari
