/*
 * Checks how log records are filtered, formatted and written, mostly without touching the disk.
 * ProgramSinks builds the program's dispatcher over two MemoryOutput objects that share one
 * Written list, so the order of lines across both sinks can be compared. A fake clock supplies the
 * times and a callback collects failed writes. The later tests call the line format, the target
 * filters and the file name directly, and LogFileTest uses real files in a temporary folder.
 */
#include "log/logger.hpp"
#include "platform/files.hpp"
#include "support/temp_folder.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using logging::Level;
using logging::Record;
using testing::ElementsAre;

// Gives 5 March 2024, 07:08, at the wanted second. The tm structure counts years from 1900 and
// months from zero, so 124 and 2 stand for 2024 and March, and moment(9) prints as 2024-03-05
// 07:08:09.
std::tm moment(int second) {
    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_hour = 7;
    time.tm_min = 8;
    time.tm_sec = second;
    return time;
}

// Every line that reaches either sink, tagged with the sink, in arrival order.
struct Written {
    std::vector<std::string> lines;
    std::vector<std::string> console() const { return tagged("console: "); }
    std::vector<std::string> file() const { return tagged("file: "); }

private:
    // Picks one sink's lines in arrival order and cuts the tag off, so "console: x" comes back as
    // "x".
    std::vector<std::string> tagged(const std::string& tag) const {
        std::vector<std::string> found;
        for (const std::string& line : lines) {
            if (line.starts_with(tag)) {
                found.push_back(line.substr(tag.size()));
            }
        }
        return found;
    }
};

// Stands in for the console or the file. It keeps only a reference to the Written list, which must
// outlive it.
class MemoryOutput final : public logging::LineOutput {
public:
    MemoryOutput(Written& written, std::string tag, bool fails = false)
        : written_(written), tag_(std::move(tag)), fails_(fails) {}

    tl::expected<void, std::string> write_line(std::string_view line) override {
        // A failing output returns before it stores anything, so the lost line can show up only in
        // the reports.
        if (fails_) {
            return tl::unexpected(std::string("No space left on device"));
        }
        written_.lines.push_back(tag_ + std::string(line));
        return {};
    }

private:
    Written& written_;
    std::string tag_;
    bool fails_;
};

struct Reported {
    std::string line;
    std::string error;
};

// The program's two sinks over memory, with a clock that moves one second per reading.
struct ProgramSinks {
    // Both lambdas hold this, so the object has to stay where it was built for as long as the
    // dispatcher is used.
    explicit ProgramSinks(bool file_fails = false)
        : dispatcher(logging::program_dispatcher(
              std::make_unique<MemoryOutput>(written, "console: "),
              std::make_unique<MemoryOutput>(written, "file: ", file_fails),
              [this] { return moment(second++); },
              [this](std::string_view line, std::string_view error) {
                  // The views are copied into strings because the text behind them need not
                  // outlive the callback.
                  reports.push_back({std::string(line), std::string(error)});
              })) {}

    // Members are built in the order of declaration. The dispatcher stays last, so the list, the
    // reports and the clock exist before it is made and are destroyed after it.
    Written written;
    std::vector<Reported> reports;
    // The first reading of the clock gives 07:08:09 and the second 07:08:10, which tells the tests
    // which sink asked first.
    int second = 9;
    logging::Dispatcher dispatcher;
};

// The record holds views of target and message, so the caller's text must live until the record
// has been logged.
Record record(Level level, std::string_view target, std::string_view message = "hello") {
    return Record{level, target, std::string_view("src/core/sync/adb.cpp"), 42U, message};
}

TEST(ProgramSinks, RouteRecordsByTargetAndLevel) {
    struct Case {
        Level level;
        std::string_view target;
        bool console;
        bool file;
    };
    // The console takes Warn and Error from every target. The file takes the same, and from
    // kvl_gui and the modules below it also Info and Debug. Trace reaches neither.
    const std::vector<Case> cases = {
        {Level::Info, "kvl_gui::gui", false, true},
        {Level::Debug, "kvl_gui::core::sync", false, true},
        {Level::Trace, "kvl_gui::gui", false, false},
        {Level::Info, "kvl_gui", false, true},
        {Level::Warn, "kvl_gui::gui::views::list", true, true},
        {Level::Error, "kvl_gui::core::utils", true, true},
        {Level::Info, "wgpu_core::device", false, false},
        {Level::Warn, "wgpu_core::device", true, true},
        {Level::Error, "winit", true, true},
        {Level::Trace, "winit", false, false},
        // Only whole module names count: these are not the program's own targets.
        {Level::Info, "kvl_guix::gui", false, false},
        {Level::Debug, "kvl_guix", false, false},
        {Level::Info, "kvl", false, false},
        {Level::Warn, "kvl_guix::gui", true, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.target) + " at level " +
                     std::to_string(static_cast<int>(item.level)));
        // New sinks for each row make the counts start at zero, so each is either 0 or 1.
        ProgramSinks sinks;
        sinks.dispatcher.log(record(item.level, item.target));
        EXPECT_EQ(sinks.written.console().size(), item.console ? 1U : 0U);
        EXPECT_EQ(sinks.written.file().size(), item.file ? 1U : 0U);
    }
}

TEST(ProgramSinks, ConsoleLineComesFirstAndEachSinkReadsTheClock) {
    ProgramSinks sinks;
    sinks.dispatcher.log(record(Level::Warn, "kvl_gui::core::sync"));
    // The list is shared, so its order is the order of writing. Seconds 09 and 10 show one clock
    // reading per sink, and the colour codes appear on the console line only.
    EXPECT_THAT(sinks.written.lines,
                ElementsAre("console: 2024-03-05 07:08:09 \x1b[33mWARN \x1b[0m "
                            "[src/core/sync/adb.cpp:42] hello\n",
                            "file: 2024-03-05 07:08:10 WARN  [src/core/sync/adb.cpp:42] hello\n"));
}

// The dispatcher's limit is that of its most permissive sink: the file accepts Debug, although the
// console stops at Warn.
TEST(ProgramSinks, AcceptUpToDebug) {
    EXPECT_EQ(ProgramSinks().dispatcher.max_level(), Level::Debug);
}

TEST(ProgramSinks, FailedWriteIsReportedAndTheOtherSinkStillWrites) {
    ProgramSinks sinks(/*file_fails=*/true);
    sinks.dispatcher.log(record(Level::Error, "kvl_gui::gui", "lost"));
    ASSERT_EQ(sinks.reports.size(), 1U);
    // The second is 10 because the console sink took the reading at 09. The reported line has no
    // colour codes and no newline at its end.
    EXPECT_EQ(sinks.reports[0].line, "2024-03-05 07:08:10 ERROR [src/core/sync/adb.cpp:42] lost");
    EXPECT_EQ(sinks.reports[0].error, "No space left on device");
    EXPECT_EQ(sinks.written.console().size(), 1U);
}

// Level names are padded to five characters, and colour wraps the padded name. A missing file
// prints as ? and a missing line as nothing, so a record with neither shows [?:].
TEST(LogLine, HoldsTimeLevelPlaceAndMessage) {
    struct Case {
        bool colour;
        Level level;
        std::optional<std::string_view> file;
        std::optional<std::uint32_t> line;
        std::string expected;
    };
    const std::string time = "2024-03-05 07:08:09 ";
    const std::vector<Case> cases = {
        {false, Level::Warn, "src/a.cpp", 7U, time + "WARN  [src/a.cpp:7] message"},
        {false, Level::Error, "src/a.cpp", 7U, time + "ERROR [src/a.cpp:7] message"},
        {false, Level::Info, "src/a.cpp", 7U, time + "INFO  [src/a.cpp:7] message"},
        {false, Level::Debug, std::nullopt, std::nullopt, time + "DEBUG [?:] message"},
        {false, Level::Trace, std::nullopt, 12U, time + "TRACE [?:12] message"},
        {false, Level::Info, "src/a.cpp", std::nullopt, time + "INFO  [src/a.cpp:] message"},
        {true, Level::Error, "f", 1U, time + "\x1b[31mERROR\x1b[0m [f:1] message"},
        {true, Level::Warn, "f", 1U, time + "\x1b[33mWARN \x1b[0m [f:1] message"},
        {true, Level::Info, "f", 1U, time + "\x1b[32mINFO \x1b[0m [f:1] message"},
        {true, Level::Debug, "f", 1U, time + "\x1b[37mDEBUG\x1b[0m [f:1] message"},
        {true, Level::Trace, std::nullopt, std::nullopt,
         time + "\x1b[37mTRACE\x1b[0m [?:] message"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.expected);
        // The target only decides the routing; none of the expected lines contains it.
        const Record input{item.level, "kvl_gui::gui", item.file, item.line, "message"};
        EXPECT_EQ(logging::format_log_line(item.colour, input, moment(9)), item.expected);
    }
}

// Braces, percent signs, escape codes and a carriage return come out unchanged, so the message is
// neither read as a format string nor cleaned up.
TEST(LogLine, KeepsTheMessageAsItIs) {
    const Record input{Level::Warn, "t", std::nullopt, std::nullopt, "{} 100% \x1b[1m\r"};
    EXPECT_EQ(logging::format_log_line(false, input, moment(0)),
              "2024-03-05 07:08:00 WARN  [?:] {} 100% \x1b[1m\r");
}

// The longest listed module that encloses the target decides, and names match only up to a ::
// boundary. So kvl_gui::gui::viewsx is not inside kvl_gui::gui::views and falls back to kvl_gui,
// which gives Debug.
TEST(TargetFilters, NearestEnclosingModuleWins) {
    const logging::TargetFilters filters(
        Level::Warn, {{"kvl_gui", Level::Debug}, {"kvl_gui::gui::views", Level::Error}});
    EXPECT_EQ(filters.filter_for("kvl_gui::gui::views::list"), Level::Error);
    EXPECT_EQ(filters.filter_for("kvl_gui::gui::views"), Level::Error);
    EXPECT_EQ(filters.filter_for("kvl_gui::gui::viewsx"), Level::Debug);
    EXPECT_EQ(filters.filter_for("kvl_gui::gui"), Level::Debug);
    EXPECT_EQ(filters.filter_for("kvl_gui"), Level::Debug);
    // kvl_guix only shares its first letters with kvl_gui, so the default Warn applies.
    EXPECT_EQ(filters.filter_for("kvl_guix::gui::views"), Level::Warn);
    EXPECT_EQ(filters.filter_for(""), Level::Warn);
    EXPECT_EQ(filters.most_permissive(), Level::Debug);
}

// Month and day are padded to two digits, so names have equal length and sort by date.
TEST(LogFileName, NamesTheDay) {
    EXPECT_EQ(logging::log_file_name(moment(0)), "KVL_20240305.log");
}

class LogFileTest : public testing::Test {
protected:
    void SetUp() override { root_ = test_support::make_temp_folder("kvl-logfile"); }
    void TearDown() override { fs::remove_all(root_); }

    std::string read(const fs::path& path) const {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }

    fs::path root_;
};

TEST_F(LogFileTest, OpeningAgainAppendsAndKeepsEarlierLines) {
    const fs::path path = root_ / "KVL_20240305.log";
    // The temporary stream closes at the end of this statement, so its text is in the file before
    // the log is opened.
    std::ofstream(path, std::ios::binary) << "earlier run\n";
    for (const char* line : {"first\n", "second\n"}) {
        // The file object dies at the end of each pass, so the second pass really opens the path
        // again.
        auto file = logging::open_log_file(path);
        ASSERT_TRUE(file) << file.error();
        ASSERT_TRUE((*file)->write_line(line));
        // Each line is in the file as soon as the call returns.
        EXPECT_TRUE(read(path).ends_with(line));
    }
    EXPECT_EQ(read(path), "earlier run\nfirst\nsecond\n");
}

TEST_F(LogFileTest, FolderInPlaceOfTheFileIsAnError) {
    // A folder under the log's name makes opening fail whatever rights the user has.
    fs::create_directory(root_ / "KVL_20240305.log");
    const auto file = logging::open_log_file(root_ / "KVL_20240305.log");
    ASSERT_FALSE(file);
    EXPECT_THAT(file.error(),
                testing::StartsWith(platform::path_text(root_ / "KVL_20240305.log") + ": "));
#ifndef _WIN32
    // This is the POSIX system's own wording, so it is not checked on Windows.
    EXPECT_THAT(file.error(), testing::HasSubstr("Is a directory"));
#endif
}

} // namespace
