#pragma once

// The routes of past shifts: /history (page), /history.csv, /history.xlsx, /api/v1/history,
// /shift and their style sheet. Unlike the board's routes they read the yearly tables at the request, each
// needed table once, with the reference tables as they are now.

#include "web/site.h"

namespace web {

HttpResponse historyPage(const Site& site, const RouteRequest& request);
HttpResponse historyCsv(const Site& site, const RouteRequest& request);
HttpResponse historyXlsx(const Site& site, const RouteRequest& request);
HttpResponse historyApi(const Site& site, const RouteRequest& request);
HttpResponse shiftPage(const Site& site, const RouteRequest& request);
HttpResponse historyStyle(const Site& site, const RouteRequest& request);

}  // namespace web
