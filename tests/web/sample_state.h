#pragma once

// A published state made by hand, for answering requests without a pass.

#include <memory>

#include "web/board_state.h"
#include "web/board_store.h"

namespace web_test {

inline web::PassSnapshot samplePass(engine::PassStatus status = engine::PassStatus::Ok) {
    web::PassSnapshot pass;
    pass.instant = {{2026, 6, 15}, {12, 0, 5, 250}};
    pass.fromText = "08:00";
    pass.toText = "20:30";
    pass.status = status;
    pass.labels = {{"LabelDate", "15.06.2026"}, {"LabelTime", "12:00"}, {"LabelAll", "6000"}};
    if (status == engine::PassStatus::Failed) pass.message = "Table does not exist.\nFile: /data/41272026.dbf";
    web::BaseUnitFigures figures;
    using F = stats::Figure;
    figures[F::Packs] = 6000;
    figures[F::Decalitres] = 9000.5;  // in litres, as every figure here in its series' unit
    figures[F::Payable] = 1234.5678;
    figures[F::WorkTime] = 3600 * 3;
    figures[F::IdleTime] = 600;
    figures[F::LostProfit] = 12.25;
    figures[F::Current] = 1500;
    figures[F::Minimum] = 60;
    figures[F::Maximum] = 1620;
    figures[F::Average] = 1351;
    const uchet::LocalDateTime lastRecord{{2026, 6, 15}, {11, 59, 0, 0}};
    pass.lines = {{"ПЭТ-12", figures, lastRecord, -1, lastRecord},
                  {"Линия 1", figures, std::nullopt, std::nullopt, std::nullopt}};
    pass.durationSeconds = 0.0125;
    pass.finishedUnixSeconds = 1781510405.5;
    return pass;
}

inline void publishSample(web::BoardStore& store, engine::PassStatus status = engine::PassStatus::Ok) {
    store.publish(store.defaultWindow(), web::nextState(nullptr, samplePass(status), 60000));
}

}  // namespace web_test
