#include "engine/open_data.h"

#include <exception>

#include "core/data_alias.h"

namespace engine {

namespace {

constexpr const char* kUnknownError = "Unknown error";

}  // namespace

dbf::Session dataSession(const DataSettings& settings) {
    dbf::Session session = settings.aliasFiles ? dbf::Session(*settings.aliasFiles) : dbf::Session();
    if (settings.directory) session.setAliasDirectory(uchet::kDataAlias, *settings.directory);
    return session;
}

std::filesystem::path dataDirectory(const DataSettings& settings) {
    return dataSession(settings).resolveAlias(uchet::kDataAlias);
}

LoadResult readReferenceLists(dbf::Table& tableVolum, dbf::Table& tableTarif, refdata::ReferenceLists& lists) {
    try {
        refdata::loadReferenceLists(tableVolum, tableTarif, lists);
        return LoadResult{};
    } catch (const std::exception& error) {
        return LoadResult{false, error.what()};
    } catch (...) {
        return LoadResult{false, kUnknownError};
    }
}

OpenedData openData(const DataSettings& settings) {
    OpenedData data;
    dbf::Session session = dataSession(settings);
    dbf::Table tableVolum("TableVolum", session);
    dbf::Table tableTarif("TableTarif", session);
    data.load = readReferenceLists(tableVolum, tableTarif, data.lists);
    if (!data.load.ok) return data;
    try {
        data.directory = session.resolveAlias(uchet::kDataAlias);
    } catch (const std::exception& error) {
        data.load = LoadResult{false, error.what()};
    }
    return data;
}

}  // namespace engine
