// Files that an attacker with write access to the configuration or the data directory, or an
// unlucky file system, puts where the board expects an alias file, an alias directory or a
// table. Each case runs in a child under a time and a memory bound: it must end, with a message
// that says what is true and names the file, and leave every file as it was.
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

#include "bounded_child.h"
#include "dbf/ini_file.h"
#include "dbf_fixture.h"
#include "fixture_tables.h"

namespace dbftest {
namespace {

constexpr unsigned kSeconds = 10;
constexpr unsigned long long kExtraBytes = 256ull << 20;

// Where the hostile file stands.
enum class Role { AliasFile, AliasPath, LineTable };

struct Paths {
    std::filesystem::path alias, data, table, target, nowhere;
};

struct HostileCase {
    const char* what;
    Role role;
    void (*make)(const std::filesystem::path& at, const Paths& paths);
    std::string expected;  // {ALIAS}, {TABLE}, {TARGET} and {NOWHERE} stand for the paths
};

void writeText(const std::filesystem::path& at, const std::string& text) {
    std::ofstream(at, std::ios::binary) << text;
}

void fifo(const std::filesystem::path& at, const Paths&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }
void linkToZero(const std::filesystem::path& at, const Paths&) { std::filesystem::create_symlink("/dev/zero", at); }
void linkToRandom(const std::filesystem::path& at, const Paths&) {
    std::filesystem::create_symlink("/dev/urandom", at);
}
void directory(const std::filesystem::path& at, const Paths&) { std::filesystem::create_directory(at); }
void linkLoop(const std::filesystem::path& at, const Paths&) { std::filesystem::create_symlink(at.filename(), at); }
void danglingLink(const std::filesystem::path& at, const Paths& p) { std::filesystem::create_symlink(p.nowhere, at); }
void regularFile(const std::filesystem::path& at, const Paths&) { writeText(at, "not a directory\n"); }
void nulInPath(const std::filesystem::path& at, const Paths& p) {
    writeText(at, "[Tolm]\npath=" + std::string(1, '\0') + p.data.string() + "\n");
}
void nulAfterPath(const std::filesystem::path& at, const Paths& p) {
    writeText(at, "[Tolm]\npath=" + p.data.string() + std::string(1, '\0') + "/elsewhere\n");
}
void tooBig(const std::filesystem::path& at, const Paths& p) {
    const std::string line = "; a comment line of forty bytes, padded\n";
    std::string text;
    while (text.size() < 299000) text += line;
    text += "[Tolm]\npath=" + p.data.string() + "\n";
    text.resize(300000, '\n');
    writeText(at, text);
}

std::string substitute(std::string text, const Paths& p) {
    const std::pair<const char*, std::string> names[] = {{"{ALIAS}", p.alias.string()},
                                                         {"{TABLE}", p.table.string()},
                                                         {"{TARGET}", p.target.string()},
                                                         {"{NOWHERE}", p.nowhere.string()}};
    for (const auto& [name, value] : names)
        for (auto at = text.find(name); at != std::string::npos; at = text.find(name))
            text.replace(at, std::string_view(name).size(), value);
    return text;
}

// What lstat says of every name under dir, and the bytes of its regular files and links:
// nothing is opened but regular files, so taking it changes and blocks on nothing.
std::map<std::string, std::string> snapshot(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    for (auto it = std::filesystem::recursive_directory_iterator(dir);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        struct stat st {};
        ::lstat(it->path().c_str(), &st);
        std::ostringstream facts;
        facts << st.st_mode << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec;
        if (S_ISREG(st.st_mode)) {
            std::ifstream in(it->path(), std::ios::binary);
            facts << ' ' << in.rdbuf();
        } else if (S_ISLNK(st.st_mode)) {
            facts << " -> " << std::filesystem::read_symlink(it->path()).string();
            it.disable_recursion_pending();
        }
        out[it->path().string()] = facts.str();
    }
    return out;
}

// The work of the child: resolve the alias through the alias file, open the year's line table
// and read every record. "" when all of it went through, else the message.
struct Work {
    Paths paths;
    static std::string run(void* self) {
        const auto& p = static_cast<Work*>(self)->paths;
        try {
            dbf::Session session({p.alias});
            dbf::Table table("TableUchet", session);
            table.setDatabaseName("Tolm");
            table.setTableName(p.table.filename().string());
            table.open();
            for (table.first(); !table.eof(); table.next()) (void)table.fieldByName("COUNT").asInteger();
            return "";
        } catch (const dbf::Error& e) {
            return e.what();
        }
    }
};

class HostileFileTest : public TableTest {};

TEST_F(HostileFileTest, EveryCaseEndsWithAMessageThatNamesTheFileAndChangesNothing) {
    const std::string notRegular = "\nIt is not a regular file (it is ";
    const std::string loop = "\nIt is a symbolic link that leads round in a loop.";
    const std::string dangling = "\nIt is a symbolic link to {NOWHERE}, which does not exist.";
    const std::string aliasContext = "\nAlias: Tolm\nPath: {TARGET}\nDefined in: {ALIAS}";
    const HostileCase cases[] = {
        {"alias file is a FIFO", Role::AliasFile, fifo,
         "Cannot open alias file.\nFile: {ALIAS}" + notRegular + "a FIFO)."},
        {"alias file links to /dev/zero", Role::AliasFile, linkToZero,
         "Cannot open alias file.\nFile: {ALIAS}" + notRegular + "a character device)."},
        {"alias file links to /dev/urandom", Role::AliasFile, linkToRandom,
         "Cannot open alias file.\nFile: {ALIAS}" + notRegular + "a character device)."},
        {"alias file is a directory", Role::AliasFile, directory,
         "Cannot open alias file.\nFile: {ALIAS}" + notRegular + "a directory)."},
        {"alias file is a link loop", Role::AliasFile, linkLoop, "Cannot open alias file.\nFile: {ALIAS}" + loop},
        {"alias file is a dangling link", Role::AliasFile, danglingLink,
         "Cannot open alias file.\nFile: {ALIAS}" + dangling},
        {"NUL inside path=", Role::AliasFile, nulInPath,
         "Alias file holds a control character.\nFile: {ALIAS}\nLine 2: byte 0x00"},
        {"NUL after path=", Role::AliasFile, nulAfterPath,
         "Alias file holds a control character.\nFile: {ALIAS}\nLine 2: byte 0x00"},
        {"alias file too big", Role::AliasFile, tooBig,
         "Alias file is too big.\nFile: {ALIAS}\nIt holds 300000 bytes; an alias file may hold " +
             std::to_string(dbf::kMaxIniFileBytes) + " bytes at most."},
        {"path= names a regular file", Role::AliasPath, regularFile,
         "Alias path is not a directory." + aliasContext + "\nIt is a regular file."},
        {"path= names a FIFO", Role::AliasPath, fifo,
         "Alias path is not a directory." + aliasContext + "\nIt is a FIFO."},
        {"path= links to /dev/zero", Role::AliasPath, linkToZero,
         "Alias path is not a directory." + aliasContext + "\nIt is a character device."},
        {"path= is a link loop", Role::AliasPath, linkLoop, "Cannot reach alias directory." + aliasContext + loop},
        {"path= is a dangling link", Role::AliasPath, danglingLink,
         "Cannot reach alias directory." + aliasContext + dangling},
        {"table is a FIFO", Role::LineTable, fifo, "Cannot open table file.\nFile: {TABLE}" + notRegular + "a FIFO)."},
        {"table links to /dev/zero", Role::LineTable, linkToZero,
         "Cannot open table file.\nFile: {TABLE}" + notRegular + "a character device)."},
        {"table links to /dev/urandom", Role::LineTable, linkToRandom,
         "Cannot open table file.\nFile: {TABLE}" + notRegular + "a character device)."},
        {"table is a directory", Role::LineTable, directory,
         "Cannot open table file.\nFile: {TABLE}" + notRegular + "a directory)."},
        {"table is a link loop", Role::LineTable, linkLoop, "Cannot open table file.\nFile: {TABLE}" + loop},
        {"table is a dangling link", Role::LineTable, danglingLink,
         "Cannot open table file.\nFile: {TABLE}" + dangling},
    };
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A directory of its own for each case: config/aliases.ini, data/41272026.dbf, target.
        const auto root = dir_ / std::to_string(serial++);
        Work work{{root / "config" / "aliases.ini", root / "data", root / "data" / "41272026.dbf", root / "target",
                   root / "nowhere"}};
        Paths& p = work.paths;
        std::filesystem::create_directories(p.alias.parent_path());
        std::filesystem::create_directories(p.data);
        dbfwrite::writeFile(p.table,
                            dbfwrite::encodeTable(fixture::lineFields(), {fixture::lineRecord("20260315", "08:00")}));
        const auto directoryInAlias = c.role == Role::AliasPath ? p.target : p.data;
        if (c.role != Role::AliasFile) writeText(p.alias, "[Tolm]\npath=" + directoryInAlias.string() + "\n");
        if (c.role == Role::LineTable) std::filesystem::remove(p.table);
        c.make(c.role == Role::AliasFile ? p.alias : c.role == Role::AliasPath ? p.target : p.table, p);

        const auto before = snapshot(root);
        const ChildOutcome outcome = runBounded(&Work::run, &work, kSeconds, kExtraBytes);
        EXPECT_TRUE(outcome.finished) << outcome.how;
        EXPECT_EQ(outcome.message, substitute(c.expected, p));
        EXPECT_EQ(snapshot(root), before);
    }
}

// The bounds themselves hold: work that blocks is stopped, and so is work that eats memory.
TEST(BoundedChild, StopsWorkThatBlocksOrGrowsWithoutEnd) {
    const auto block = [](void*) -> std::string {
        ::pause();
        return "woke";
    };
    EXPECT_EQ(runBounded(block, nullptr, 1, kExtraBytes).how, "timed out");
    const auto grow = [](void*) -> std::string {
        std::string s;
        while (true) s.append(1 << 20, 'x');
    };
    // Under AddressSanitizer the bound may show as a report and a kill rather than bad_alloc.
    const ChildOutcome grown = runBounded(grow, nullptr, 3, kExtraBytes);
    EXPECT_TRUE(grown.message.starts_with("unexpected exception") || !grown.finished) << grown.how;
}

}  // namespace
}  // namespace dbftest
