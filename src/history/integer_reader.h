#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "dbf/field_value.h"
#include "dbf/table_file.h"

namespace history {

// A number as the logger writes it, right-aligned digits after blanks, read at once without a
// branch per byte. False for anything else (signs, points, exponents, NULs, trailing blanks,
// damage, more than ten bytes, beyond 2147483647): the table layer's reading decides those.
bool plainDigits(std::string_view bytes, std::int32_t& out);

// A numeric field read record after record with the table layer's value and refusal for every
// text. A line writes few distinct values (a minute's count, a product code), so the values of
// plain digits last read are kept by their bytes.
class IntegerReader {
public:
    explicit IntegerReader(const dbf::FieldInfo& field);

    // The field of this record, as dbf::fieldInteger reads it. The whole-word load reads the
    // 8 bytes from the field's start: the caller's buffer has room behind the field.
    dbf::NumberResult read(const char* record, std::int32_t& out) {
        const char* bytes = record + field_.offset;
        if (!cached_) return readUncached(bytes, out);
        std::uint64_t key;
        std::memcpy(&key, bytes, sizeof key);
        key &= mask_;
        Slot& slot = slots_[(key * 0x9E3779B97F4A7C15ull) >> 58];
        if (slot.used && slot.key == key) {
            out = slot.value;
            return {true, {}};
        }
        return readAndKeep(bytes, key, slot, out);
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::int32_t value = 0;
        bool used = false;
    };
    [[gnu::noinline]] dbf::NumberResult readUncached(const char* bytes, std::int32_t& out) const;
    [[gnu::noinline]] dbf::NumberResult readAndKeep(const char* bytes, std::uint64_t key, Slot& slot,
                                                    std::int32_t& out);
    dbf::NumberResult readSlowly(std::string_view bytes, std::int32_t& out) const;

    const dbf::FieldInfo& field_;
    bool numeric_ = false;
    bool cached_ = false;
    std::uint64_t mask_ = 0;  // the field's bytes within the loaded word
    Slot slots_[64];
};

}  // namespace history
