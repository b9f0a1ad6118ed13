#pragma once

#include <array>
#include <string>

namespace pollinet {

// Status words held in FDurum. Only these three are ever written; any other text counts as not
// yet requested. Comparisons are exact.
inline constexpr const char* StatusNew = "NEW";
inline constexpr const char* StatusOk = "OK";
inline constexpr const char* StatusFailed = "FAILED";

inline constexpr int KeySlotCount = 10;
inline constexpr int RecordFieldCount = 23;

// One URL item: 23 text fields in this order.
struct TMyRecord {
    std::string FDurum;
    std::string FUrl;
    std::string FKey1, FValue1;
    std::string FKey2, FValue2;
    std::string FKey3, FValue3;
    std::string FKey4, FValue4;
    std::string FKey5, FValue5;
    std::string FKey6, FValue6;
    std::string FKey7, FValue7;
    std::string FKey8, FValue8;
    std::string FKey9, FValue9;
    std::string FKey10, FValue10;
    std::string FRegex;

    // Field i (0 = FDurum ... 22 = FRegex), in record order.
    std::string& field(int i) { return this->*Fields[i]; }
    const std::string& field(int i) const { return this->*Fields[i]; }

    // Key and value of slot 1 to 10.
    const std::string& key(int slot) const { return field(2 * slot); }
    const std::string& value(int slot) const { return field(2 * slot + 1); }
    std::string& key(int slot) { return field(2 * slot); }
    std::string& value(int slot) { return field(2 * slot + 1); }

    bool operator==(const TMyRecord&) const = default;

private:
    static constexpr std::array<std::string TMyRecord::*, RecordFieldCount> Fields{
        &TMyRecord::FDurum, &TMyRecord::FUrl,
        &TMyRecord::FKey1, &TMyRecord::FValue1, &TMyRecord::FKey2, &TMyRecord::FValue2,
        &TMyRecord::FKey3, &TMyRecord::FValue3, &TMyRecord::FKey4, &TMyRecord::FValue4,
        &TMyRecord::FKey5, &TMyRecord::FValue5, &TMyRecord::FKey6, &TMyRecord::FValue6,
        &TMyRecord::FKey7, &TMyRecord::FValue7, &TMyRecord::FKey8, &TMyRecord::FValue8,
        &TMyRecord::FKey9, &TMyRecord::FValue9, &TMyRecord::FKey10, &TMyRecord::FValue10,
        &TMyRecord::FRegex};
};

} // namespace pollinet
