/*
 * Runs the manual renderer as a separate program on small chapters and checks its exit code, its
 * error output and the PDF it leaves. Each test writes a chapter into the fixture's folder,
 * renders it with Render and then looks at Output(). Where the printed text matters, the PDF is
 * read back with pdftotext.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FileSizeLimit.h"
#include "ManualPaths.h"
#include "ProgramRun.h"
#include "TemporaryFolder.h"

// The renderer succeeds only when the whole PDF is written: a failure exits 1
// with its reason and leaves no file, so that the build fails instead of
// shipping a broken or stale manual.
namespace {

// gtest builds a new fixture for each test, so the folder object is not shared between tests.
class ManualTool : public testing::Test {
protected:
    // Every call writes to the same name, so a test has one chapter at a time and a later call
    // replaces the earlier one.
    std::filesystem::path Chapter(const std::string& markdown) const
    {
        const std::filesystem::path path = folder_.Path() / "chapter.md";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the renderer opens it.
        std::ofstream(path) << markdown;
        return path;
    }

    // Each picture gets its own --image option, and the chapter comes last. The text of the
    // returned run is the error output, where the tests look for the reason of a failure.
    ProgramRun Render(const std::filesystem::path& chapter, const std::vector<std::string>& images = {}) const
    {
        std::vector<std::string> arguments{kManualTool, "--output", Output().string()};
        for (const std::string& image : images) {
            arguments.push_back("--image");
            arguments.push_back(image);
        }
        arguments.push_back(chapter.string());
        return ProgramRun::Of(arguments, ProgramRun::Stream::Errors);
    }

    std::filesystem::path Output() const { return folder_.Path() / "取扱説明書.pdf"; }

    TemporaryFolder folder_;
    const std::string picture_ = kScreenshot;
};

const char kShortChapter[] = "# はじめに\n\n本文です。\n";

}  // namespace

TEST_F(ManualTool, WritesTheBook)
{
    const ProgramRun run = Render(Chapter(std::string(kShortChapter) + "![図](" + picture_ + ")\n"), {picture_});
    EXPECT_EQ(run.exitCode, 0) << run.text;
    std::ifstream pdf(Output());
    // Filled with zero bytes first, so a missing or shorter file fails the comparison below.
    std::string start(5, '\0');
    pdf.read(start.data(), 5);
    EXPECT_EQ(start, "%PDF-");
}

TEST_F(ManualTool, AWriteThatFailsFailsTheRenderAndLeavesNoFile)
{
    // Written before the limit is set, so that the limit meets only the renderer's output.
    const std::filesystem::path chapter = Chapter(kShortChapter);
    ProgramRun run;
    {
        FileSizeLimit limit(4 * 1024);  // less than the embedded font alone
        run = Render(chapter);
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.text.find("could not be written"), std::string::npos) << run.text;
    EXPECT_FALSE(std::filesystem::exists(Output()));
}

TEST_F(ManualTool, AnImageTheBuildDoesNotListFailsTheRender)
{
    // The chapter is the one WritesTheBook renders with success; only the list of images is left
    // out.
    const ProgramRun run = Render(Chapter(std::string(kShortChapter) + "![図](" + picture_ + ")\n"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.text.find("is not listed"), std::string::npos) << run.text;
    EXPECT_FALSE(std::filesystem::exists(Output()));
}

TEST_F(ManualTool, AQuoteOfAnUnknownVmr24ctlCommandFailsTheRender)
{
    const ProgramRun run = Render(Chapter(std::string(kShortChapter) + "<!-- vmr24ctl examples nosuch -->\n"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.text.find("no command nosuch"), std::string::npos) << run.text;
}

TEST_F(ManualTool, AWordInAngleBracketsIsPrintedAsWritten)
{
    // Markdown can take <n> for an HTML tag, which would vanish from the page. The text is
    // compared below without normalising, so these lines must be short enough to stay unbroken.
    ASSERT_EQ(Render(Chapter("# 環境変数 VMR24_PORT_COM<n>\n\n既定は /dev/ttyS<n-1> です。\n")).exitCode, 0);
    const ProgramRun text =
        ProgramRun::Of({"pdftotext", "-raw", "-enc", "UTF-8", Output().string(), "-"}, ProgramRun::Stream::Output);
    EXPECT_NE(text.text.find("環境変数 VMR24_PORT_COM<n>"), std::string::npos) << text.text;
    EXPECT_NE(text.text.find("既定は /dev/ttyS<n-1> です。"), std::string::npos) << text.text;
}

// A code block shorter than a page is never cut by a page break, wherever the text before it ends.
TEST_F(ManualTool, ACodeBlockStaysOnOnePage)
{
    std::string code = "```\n";
    for (int line = 1; line <= 20; ++line)
        code += "vmr24ctl line" + std::to_string(line) + "\n";
    code += "```\n";
    // Nine lengths, from 20 to 60 paragraphs in steps of 5, make the code block start at different
    // heights of a page.
    for (int paragraphs = 20; paragraphs <= 60; paragraphs += 5) {
        std::string chapter = kShortChapter;
        for (int p = 0; p < paragraphs; ++p)
            chapter += "段落 " + std::to_string(p) + " です。\n\n";
        // Each round overwrites the same PDF. Stopping at a failed render keeps pdftotext from
        // reading the book of the round before.
        ASSERT_EQ(Render(Chapter(chapter + code)).exitCode, 0);
        const std::string text =
            ProgramRun::Of({"pdftotext", "-raw", "-enc", "UTF-8", Output().string(), "-"}, ProgramRun::Stream::Output)
                .text;
        // The line end belongs to the search: "vmr24ctl line1" alone also begins line10 to line19.
        const std::size_t first = text.find("vmr24ctl line1\n");
        const std::size_t last = text.find("vmr24ctl line20\n");
        ASSERT_NE(first, std::string::npos) << text;
        ASSERT_NE(last, std::string::npos) << text;
        // Two lines stand on one page when the next form feed after each is the same. With a break
        // between them, the search from the first line would stop at that earlier break.
        EXPECT_EQ(text.find('\f', first), text.find('\f', last)) << paragraphs << " paragraphs:\n" << text;
    }
}
