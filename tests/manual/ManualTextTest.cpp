/*
 * Checks the built manual against the sources its text must agree with: chapter files, message
 * strings and command help. pdftotext runs once for the whole suite, and its output is kept in two
 * forms: one without blanks and line breaks, searched for wording, and one cut into pages with
 * their lines intact, used for page numbers and the contents. The last test leaves the PDF alone
 * and checks the command help by itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string_view>

#include "ManualPaths.h"
#include "ProgramRun.h"
#include "cli/help/CommandHelp.h"
#include "operations/TransferStatusMessage.h"
#include "resources/StringTable.h"

// The PDF the build renders, read back with pdftotext (poppler-utils): every
// heading of the Markdown chapters, every message the loader shows and
// vmr24ctl's usage and examples are in it.
namespace {

// pdftotext (-raw: a table cell's lines stay together) breaks lines and
// spaces words as the layout does, and gives a wave dash for the full-width
// tilde, whose glyph the font shares.
std::string Normalised(std::string_view text)
{
    static const std::string_view kIdeographicSpace = "\u3000";
    static const std::string_view kWaveDash = "\u301c";
    std::string result;
    // Both the manual's text and the text looked for go through here, so "Read\nmeter data" and
    // "Read meter data" both become "Readmeterdata", and a match may run across a line or page
    // break. Copying byte by byte works for UTF-8, as no byte of a multi-byte character equals an
    // ASCII blank.
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i).starts_with(kIdeographicSpace)) {
            i += kIdeographicSpace.size();
        } else if (text.substr(i).starts_with(kWaveDash)) {
            result += "\uff5e";
            i += kWaveDash.size();
        } else {
            const char c = text[i++];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f')
                result += c;
        }
    }
    return result;
}

// "### Title `code`" reads "Title code" in the book.
std::string HeadingTitle(const std::string& line)
{
    // The blank after the last '#' stays in the title; Holds drops it when comparing.
    std::string title = line.substr(line.find_first_not_of('#'));
    std::erase(title, '`');
    return title;
}

// Takes the lines that start with '#', except inside code fences, where a '#' may open a shell
// comment. A chapter that cannot be opened adds no titles and raises no error here.
std::vector<std::string> ChapterHeadings()
{
    std::vector<std::string> titles;
    for (const char* chapter : kManualChapters) {
        std::ifstream file(chapter);
        bool inCode = false;
        for (std::string line; std::getline(file, line);) {
            if (line.starts_with("```"))
                inCode = !inCode;
            else if (!inCode && line.starts_with("#"))
                titles.push_back(HeadingTitle(line));
        }
    }
    return titles;
}

// The statuses that give each result text, with the addresses the manual's examples show.
const TransferStatus kResults[] = {
    transfer::kSuccess,
    transfer::kNoReply,
    transfer::NoUsableReply(0x0999),
    transfer::NoUsableReply(0x0500),
    transfer::Exception(2, 0x0111),
    transfer::kMeterLogging,
    transfer::kNoLogData,
    transfer::kLogInfoUnreadable,
    transfer::kLogFileUnwritable,
};

// Every other text a message box, the status bar or the monitor view shows.
const int kMessages[] = {
    strings::ReadQuestion,
    strings::WriteQuestion,
    strings::AcquireLogsQuestion,
    strings::MonitorStartQuestion,
    strings::MonitorEndQuestion,
    strings::ExitDuringOperation,
    strings::PortLost,
    strings::MonitorResumed,
    strings::ReadTitle,
    strings::WriteTitle,
    strings::AcquireLogsTitle,
    strings::InputValueError,
    strings::InputRangeErrorCaption,
    strings::PortCannotOpen,
    strings::SavingToFile,
    strings::SaveFileFailed,
    strings::MonitorFileUnwritable,
    strings::OpenFileFailed,
    strings::ReadingError,
    strings::GatewayTextInvalid,
    strings::ManualNotFound,
    strings::ManualViewerMissing,
};

// A final newline adds no empty line, but an empty line in the middle is kept; empty text gives no
// lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The pages of pdftotext's text, the number and the title of a heading
// joined by a plain blank.
std::vector<std::string> Pages(std::string text)
{
    // Needs the text straight from pdftotext, since Normalised takes out the form feeds and line
    // ends that pages and lines are cut at.
    for (std::size_t at; (at = text.find("\u3000")) != std::string::npos;)
        text.replace(at, std::string_view("\u3000").size(), " ");
    std::vector<std::string> pages;
    std::istringstream stream(text);
    // pdftotext ends a page with a form feed, so page n lands at index n - 1 and the last form
    // feed adds no empty page.
    for (std::string page; std::getline(stream, page, '\f');)
        pages.push_back(page);
    return pages;
}

// The newlines put round both texts make a match cover a whole line, the page's first and last
// included: "3.2 A" is not found in the line "3.2 A B".
bool HasLine(const std::string& page, const std::string& line)
{
    return ("\n" + page + "\n").find("\n" + line + "\n") != std::string::npos;
}

// "3.2 ドキュメントウィンドウ 10" on a contents page: the heading and its page.
struct ContentsEntry {
    std::string heading;
    // As printed, counted from 1.
    std::size_t page;
};

std::vector<ContentsEntry> Contents(const std::vector<std::string>& pages)
{
    // The first group runs to the last blank: "4 Step 2 15" gives the heading "4 Step 2" and page
    // 15. A number of three levels, such as 3.2.1, does not match.
    static const std::regex kEntry(R"(^(\d+(\.\d+)? .+) (\d+)$)");
    std::vector<ContentsEntry> entries;
    for (const std::string& page : pages) {
        // Without this, a numbered line of the body that happens to end in a number would pass for
        // an entry.
        if (page.find("取扱説明書 目次") == std::string::npos)
            continue;
        for (const std::string& line : Lines(page)) {
            std::smatch match;
            if (std::regex_match(line, match, kEntry))
                entries.push_back({match[1], std::stoul(match[3])});
        }
    }
    return entries;
}

}  // namespace

class ManualText : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The final "-" sends the text to standard output, the stream asked for.
        const ProgramRun run =
            ProgramRun::Of({"pdftotext", "-raw", "-enc", "UTF-8", kManualPdf, "-"}, ProgramRun::Stream::Output);
        // A failed run is only noted here; SetUp then fails each test with the reason, before its
        // body can search an empty text.
        readBack_ = run.exitCode == 0;
        text_ = Normalised(run.text);
        pages_ = Pages(run.text);
    }

    void SetUp() override
    {
        ASSERT_TRUE(readBack_) << "pdftotext (Debian package poppler-utils) could not read " << kManualPdf;
    }

    static bool Holds(std::string_view text) { return text_.find(Normalised(text)) != std::string::npos; }

    static inline bool readBack_ = false;
    static inline std::string text_;
    static inline std::vector<std::string> pages_;
};

TEST_F(ManualText, EveryPageButTheTitlePageShowsItsNumber)
{
    // An empty or unsplit text would leave the loop below nothing to check, and the test would
    // pass.
    ASSERT_GT(pages_.size(), 30u);
    // Index 0 is the title page; index i holds page i + 1, so pages_[9] must end with the line
    // "10".
    for (std::size_t i = 1; i < pages_.size(); ++i) {
        const std::vector<std::string> lines = Lines(pages_[i]);
        ASSERT_FALSE(lines.empty()) << "page " << i + 1;
        EXPECT_EQ(lines.back(), std::to_string(i + 1));
    }
}

TEST_F(ManualText, TheContentsGiveThePageEachHeadingStandsOn)
{
    const std::vector<ContentsEntry> entries = Contents(pages_);
    // Guards against a pattern that matches next to nothing. Half is enough because deeper
    // headings give no entry.
    EXPECT_GE(entries.size(), ChapterHeadings().size() / 2);
    for (const ContentsEntry& entry : entries) {
        // Both bounds must hold before the page is used as an index: page 0 would wrap round to a
        // huge one.
        ASSERT_GE(entry.page, 1u);
        ASSERT_LE(entry.page, pages_.size());
        EXPECT_TRUE(HasLine(pages_[entry.page - 1], entry.heading)) << entry.heading << " on page " << entry.page;
    }
}

TEST_F(ManualText, HoldsEveryChapterAndSectionTitle)
{
    const std::vector<std::string> titles = ChapterHeadings();
    // Fails when the chapter files yield too few titles, for instance because none could be read.
    EXPECT_GE(titles.size(), std::size(kManualChapters));
    for (const std::string& title : titles)
        EXPECT_TRUE(Holds(title)) << title;
}

TEST_F(ManualText, HoldsEveryResultMessage)
{
    for (const TransferStatus status : kResults)
        EXPECT_TRUE(Holds(TransferStatusMessage(status))) << TransferStatusMessage(status);
}

TEST_F(ManualText, HoldsEveryOtherMessage)
{
    for (const int id : kMessages)
        EXPECT_TRUE(Holds(strings::LoadString(id))) << strings::LoadString(id);
    // Shown with a number: the manual's examples have the usual 16 ms, the
    // first reopening's second and a document's name.
    for (const auto& [id, example] : {std::pair{strings::SlowUsbAdapter, "16"}, std::pair{strings::MonitorReopening, "1"},
                                      std::pair{strings::SaveChangesQuestion, "ドキュメント名"}}) {
        std::string text = strings::LoadString(id);
        text.replace(text.find("%1"), 2, example);
        EXPECT_TRUE(Holds(text)) << text;
    }
}

TEST_F(ManualText, QuotesTheUsageAndExamplesOfEveryVmr24ctlCommand)
{
    for (const cli::CommandHelp& command : cli::CommandHelps()) {
        // Compared line by line, so the manual may set other text between the lines of a synopsis;
        // an example below must stand there in one piece.
        for (const std::string& line : Lines(command.synopsis))
            EXPECT_TRUE(Holds(line)) << line;
        for (const std::string& example : command.examples)
            EXPECT_TRUE(Holds(example)) << example;
    }
}

TEST(CommandHelp, EachCommandsHelpEndsWithItsExamples)
{
    for (const cli::CommandHelp& command : cli::CommandHelps()) {
        EXPECT_FALSE(command.examples.empty()) << command.name;
        std::ostringstream help;
        ASSERT_TRUE(cli::CommandUsage(command.name, help));
        std::string expected = "\nexamples:\n";
        for (const std::string& example : command.examples) {
            // Each line of an example is indented by itself: "a\nb" becomes "  a\n  b\n".
            for (const std::string& line : Lines(example))
                expected += "  " + line + "\n";
        }
        // Comparing the end alone leaves the text before the examples free, but nothing may follow
        // them.
        EXPECT_TRUE(help.str().ends_with(expected)) << help.str();
    }
}
