#pragma once

// The routes of past shifts: /history (page), /history.csv, /history.xlsx, /api/v1/history,
// /shift and their style sheet. Unlike the board's routes they read the yearly tables at the request, each
// needed table once, with the reference tables as they are now.

#include "web/site.h"

namespace web {

HttpResponse HistoryPage(const Site& site, const RouteRequest& request);
HttpResponse HistoryCsv(const Site& site, const RouteRequest& request);
HttpResponse HistoryXlsx(const Site& site, const RouteRequest& request);
HttpResponse HistoryApi(const Site& site, const RouteRequest& request);
HttpResponse ShiftPage(const Site& site, const RouteRequest& request);
HttpResponse HistoryStyle(const Site& site, const RouteRequest& request);

}  // namespace web
