#include "stats/bottling_lines.h"

namespace stats {

const std::array<LineSpec, 2>& LineSpecs() {
    // The nominal rates are the decimals as written, rounded to the extended format: lost
    // profit depends on their last digits.
    static const std::array<LineSpec, 2> lines = {{
        {"ПЭТ-12", "Label12Head", "TableUchet", "4127", 25.277777777778L,
         {"LabelAll", "LabelAllDal", "LabelWorkTime", "LabelIdle", "LabelPrice", "LabelIdlePrice",
          "LabelCurrent", "LabelMin", "LabelMax", "LabelAverage"}},
        {"Линия 1", "LabelL1Head", "TableUchet1", "4705", 9.633333333333L,
         {"LabelL1All", "LabelL1AllDal", "LabelL1WorkTime", "LabelL1Idle", "LabelL1Price",
          "LabelL1IdlePrice", "LabelL1Current", "LabelL1Min", "LabelL1Max", "LabelL1Average"}},
    }};
    return lines;
}

}  // namespace stats
