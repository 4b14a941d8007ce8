// vmr24-manual: renders the operating manual's Markdown chapters into the PDF
// that the loader's Help menu opens.
//
//   vmr24-manual --output FILE.pdf [--image FILE]... CHAPTER.md...
//
// Every image a chapter shows must be named with --image: the build lists the
// same files as the book's dependencies. Exit status 0 when the whole book was
// written, 1 otherwise (the reason on stderr), so that a failure fails the build.
#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

#include "BookStyle.h"
#include "ManualBook.h"
#include "ManualSource.h"

namespace {

int Fail(const QString& reason)
{
    std::fprintf(stderr, "vmr24-manual: %s\n", qPrintable(reason));
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    // A tool of the build: it never shows a window and runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    QCommandLineParser parser;
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("PDF file to write"),
                                    QStringLiteral("FILE"));
    const QCommandLineOption image(QStringLiteral("image"), QStringLiteral("image the chapters may show"),
                                   QStringLiteral("FILE"));
    parser.addOptions({output, image});
    parser.addPositionalArgument(QStringLiteral("chapters"), QStringLiteral("Markdown chapters in order"));
    parser.process(application);
    if (!parser.isSet(output) || parser.positionalArguments().isEmpty())
        return Fail(QStringLiteral("usage: vmr24-manual --output FILE.pdf [--image FILE]... CHAPTER.md..."));

    if (const QString face = book_style::MissingFace(); !face.isEmpty())
        return Fail(QStringLiteral("the font %1 is not installed (Debian package fonts-ipafont-gothic)").arg(face));
    ManualSource source(parser.values(image));
    for (const QString& chapter : parser.positionalArguments()) {
        if (!source.AddChapter(chapter))
            return Fail(source.Error());
    }
    ManualBook book(QStringLiteral("VMR24_Loader 取扱説明書"),
                    QStringLiteral("VMR24 三相電力計の設定・モニタリングツール"));
    QString error;
    if (!book.Write(source, parser.value(output), error))
        return Fail(error);
    return 0;
}
