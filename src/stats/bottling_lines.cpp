#include "stats/bottling_lines.h"

namespace stats {

const std::array<LineSpec, kLineCount>& lineSpecs() {
    // The nominal rates are the decimals 25.277777777778 and 9.633333333333 rounded to the
    // extended format, given by their bits so that every build has the same ones: lost profit
    // depends on their last digits.
    static const std::array<LineSpec, kLineCount> kLines = {{
        {"ПЭТ-12",
         "Label12Head",
         "TableUchet",
         "4127",
         Extended::fromBits(0x4003, 0xca38e38e38e5829f),
         {"LabelAll", "LabelAllDal", "LabelWorkTime", "LabelIdle", "LabelPrice", "LabelIdlePrice", "LabelCurrent",
          "LabelMin", "LabelMax", "LabelAverage"}},
        {"Линия 1",
         "LabelL1Head",
         "TableUchet1",
         "4705",
         Extended::fromBits(0x4002, 0x9a222222221c44ef),
         {"LabelL1All", "LabelL1AllDal", "LabelL1WorkTime", "LabelL1Idle", "LabelL1Price", "LabelL1IdlePrice",
          "LabelL1Current", "LabelL1Min", "LabelL1Max", "LabelL1Average"}},
    }};
    return kLines;
}

}  // namespace stats
