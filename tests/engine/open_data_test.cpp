// Opening the data as the reports and the history's pages do: the alias or --data, the
// reference lists, and how that went, with the message the board would show.
#include <gtest/gtest.h>

#include <fstream>

#include "core/path_text.h"
#include "engine/open_data.h"
#include "fixture_tables.h"

namespace {

engine::DataSettings inDirectory(const std::filesystem::path& directory) {
    return {directory, std::vector<std::filesystem::path>{}};
}

TEST(OpenData, GivesTheDirectoryAndTheListsOrTheBoardsMessage) {
    fixture::TempDir dir("open-data");
    fixture::writeVolums(dir / "Volum.dbf", {{"7", "1.5"}, {"8", "0.33"}});
    fixture::writeTarifs(dir / "Tarif.DBF", {{"", "7", "2.5"}});
    const engine::OpenedData opened = engine::openData(inDirectory(dir.path()));
    ASSERT_TRUE(opened.load.ok) << opened.load.message;
    EXPECT_EQ(opened.directory, dir.path());
    EXPECT_EQ(opened.lists.volums.count(), 2u);
    EXPECT_EQ(opened.lists.tarifs.count(), 1u);
    EXPECT_EQ(engine::dataDirectory(inDirectory(dir.path())), dir.path());

    // A statement without its tariffs would be wrong: no Tarif.DBF is a failure, naming it, with
    // the volumes read before it kept.
    fixture::TempDir noTarif("open-data-no-tarif");
    fixture::writeVolums(noTarif / "Volum.dbf", {{"7", "1.5"}});
    const engine::OpenedData partial = engine::openData(inDirectory(noTarif.path()));
    EXPECT_FALSE(partial.load.ok);
    EXPECT_NE(partial.load.message.find("Tarif.DBF"), std::string::npos) << partial.load.message;
    EXPECT_EQ(partial.lists.volums.count(), 1u);
}

TEST(OpenData, AnAliasThatIsNotDefinedIsTheMessage) {
    fixture::TempDir config("open-data-config");
    const engine::DataSettings settings{std::nullopt, std::vector<std::filesystem::path>{config / "aliases.ini"}};
    const engine::OpenedData opened = engine::openData(settings);
    EXPECT_FALSE(opened.load.ok);
    EXPECT_TRUE(opened.load.message.starts_with("Alias is not defined.")) << opened.load.message;
    EXPECT_TRUE(opened.directory.empty());
    EXPECT_THROW(engine::dataDirectory(settings), std::exception);

    // The alias files decide where the data is when no directory is given in their place.
    std::ofstream(config / "aliases.ini") << "[Tolm]\npath=" << uchet::utf8Of(config.path()) << "\n";
    EXPECT_EQ(engine::dataDirectory(settings), config.path());
}

}  // namespace
