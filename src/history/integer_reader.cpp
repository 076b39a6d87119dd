#include "history/integer_reader.h"

#include <bit>

namespace history {

bool plainDigits(std::string_view bytes, std::int32_t& out) {
    if (bytes.size() > 10) return false;
    std::uint64_t value = 0;
    bool digits = false, bad = false;
    for (const char c : bytes) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(c) - '0');
        const bool blank = c == ' ';
        bad |= blank ? digits : digit > 9;
        value = blank ? value : value * 10 + digit;
        digits |= !blank;
    }
    if (bad || !digits || value > 0x7FFFFFFF) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

IntegerReader::IntegerReader(const dbf::FieldInfo& field) : field_(field) {
    numeric_ = field.type != 'D' && field.type != 'L';
    // The key is one 8-byte word: longer fields alike in their first 8 bytes would share a key.
    cached_ = numeric_ && field.length <= 8;
    if (field.length >= 8) {
        mask_ = ~std::uint64_t{0};
    } else {
        // The field's bytes are the word's first ones in memory: its low bytes on a
        // little-endian machine, its high bytes on a big-endian one.
        const std::uint64_t low = (std::uint64_t{1} << (8 * field.length)) - 1;
        mask_ = std::endian::native == std::endian::little ? low : ~(~std::uint64_t{0} >> (8 * field.length));
    }
}

dbf::NumberResult IntegerReader::readUncached(const char* bytes, std::int32_t& out) const {
    const std::string_view text(bytes, field_.length);
    if (numeric_ && plainDigits(text, out)) return {true, {}};
    return readSlowly(text, out);
}

dbf::NumberResult IntegerReader::readAndKeep(const char* bytes, std::uint64_t key, Slot& slot, std::int32_t& out) {
    const std::string_view text(bytes, field_.length);
    if (!plainDigits(text, out)) return readSlowly(text, out);
    slot = {key, out, true};
    return {true, {}};
}

dbf::NumberResult IntegerReader::readSlowly(std::string_view bytes, std::int32_t& out) const {
    return dbf::fieldInteger(field_, bytes, out);
}

}  // namespace history
