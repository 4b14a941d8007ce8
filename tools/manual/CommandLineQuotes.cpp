/*
 * Swaps marker comments in Markdown for fenced code blocks filled from the command help table.
 * Expand finds the markers, looks up each named command and builds the new text beside the old, so
 * the caller's Markdown stays untouched when a name is unknown.
 */
#include "CommandLineQuotes.h"

#include <QRegularExpression>
#include <QStringList>

#include "cli/help/CommandHelp.h"

namespace command_line_quotes {

namespace {

// The multiline option lets ^ and $ match at each line, not just at the ends of the text. Group 1
// is the kind of quote, group 2 the command's name.
const QRegularExpression kMarker(QStringLiteral(R"(^<!-- vmr24ctl (usage|examples) (\S+) -->$)"),
                                 QRegularExpression::MultilineOption);
// The help indents its usage lines; the manual's code blocks need no indent.
constexpr qsizetype kHelpIndent = 2;

const cli::CommandHelp* Find(const QString& name)
{
    for (const cli::CommandHelp& command : cli::CommandHelps()) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

QString UsageLines(const cli::CommandHelp& command)
{
    // Blank lines are dropped. The cut takes two characters from each line whatever they are, so
    // synopsis lines must start with that indent; deeper indents keep the rest.
    QStringList lines = QString::fromUtf8(command.synopsis).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line.remove(0, kHelpIndent);
    return lines.join(u'\n');
}

QString Examples(const cli::CommandHelp& command)
{
    QStringList examples;
    for (const std::string& example : command.examples)
        examples << QString::fromStdString(example);
    return examples.join(u'\n');
}

QString CodeBlock(const QString& text) { return QStringLiteral("```\n") + text + QStringLiteral("\n```"); }

}  // namespace

bool Expand(QString& markdown, QString& error)
{
    QString expanded;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& marker : kMarker.globalMatch(markdown)) {
        const cli::CommandHelp* command = Find(marker.captured(2));
        if (!command) {
            error = QStringLiteral("vmr24ctl has no command ") + marker.captured(2);
            return false;
        }
        const bool usage = marker.captured(1) == QLatin1String("usage");
        // Copies the text between the previous marker and this one; `copied` is the end of what
        // has been dealt with.
        expanded += markdown.mid(copied, marker.capturedStart() - copied);
        expanded += CodeBlock(usage ? UsageLines(*command) : Examples(*command));
        copied = marker.capturedEnd();
    }
    markdown = expanded + markdown.mid(copied);
    return true;
}

}  // namespace command_line_quotes
