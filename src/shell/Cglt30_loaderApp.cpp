#include "shell/Cglt30_loaderApp.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QSettings>
#include <QUrl>
#include <cstdio>

#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"
#include "resources/StringTable.h"
#include "shell/CAboutDlg.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CommSettings.h"
#include "shell/CommandIds.h"
#include "shell/CorePaths.h"
#include "shell/Machine_Set.h"
#include "shell/MessageBoxes.h"
#include "shell/SingleInstance.h"

namespace {

const QString kRecentGroup = QStringLiteral("Recent File List");

// Fields of the document type string: window title, document name, new-file
// name, filter name, extension, ...
QString DocumentTypeField(int index)
{
    // An index past the last field gives an empty string, not an error.
    return QString::fromUtf8(strings::LoadString(strings::DocumentType)).split(u'\n').value(index);
}

// The extension field carries its own dot: a name N with the extension .lod gives "N (*.lod)".
QString FileFilter() { return DocumentTypeField(3) + QStringLiteral(" (*") + DocumentTypeField(4) + u')'; }

QString AppTitle() { return messagebox::Text(strings::AppTitle); }

// The headline, then the settings-file code's reason, which names the file.
QString FileFailure(int headlineId, const QString& path, const std::string& reason)
{
    return messagebox::Text(headlineId) + u'\n' +
        (reason.empty() ? QDir::toNativeSeparators(path) : QString::fromStdString(reason));
}

// A device name may hold characters a file name cannot.
QString FileNameFromTitle(QString title)
{
    // A title such as A/B becomes A_B, so it cannot be taken for a folder and a file. An empty
    // title falls back to the new-file name.
    title.replace(u'/', u'_');
    title.replace(QChar(0), u'_');
    return title.isEmpty() ? DocumentTypeField(2) : title;
}

// This start ends at once: whoever started it learns where its request went.
void TellHandedOver(const QString& file)
{
    if (file.isEmpty())
        std::fprintf(stderr, "vmr24-loader: a loader is already running; its window was brought forward\n");
    else
        std::fprintf(stderr, "vmr24-loader: a loader is already running; %s was handed to it\n",
                     QFile::encodeName(file).constData());
}

QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder)
{
    return QFileDialog::getOpenFileName(parent, caption, folder,
                                        FileFilter() + ";;" + messagebox::Text(strings::AllFilesFilter));
}

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& proposal)
{
    return QFileDialog::getSaveFileName(parent, caption, proposal, FileFilter());
}

}  // namespace

// Stores the defaults without creating a window; that is left to InitInstance. The file dialogs
// and the manual's opener are held as callables, and the methods below reach them through these
// members.
Cglt30_loaderApp::Cglt30_loaderApp(QString instanceSocket, QObject* parent)
    : QObject(parent), m_instanceSocket(std::move(instanceSocket)), m_chooseOpenFile(ChooseOpenFile),
      m_chooseSaveFile(ChooseSaveFile), m_manualPath(ManualPath()), m_openFile(QDesktopServices::openUrl)
{}

// Defaulted here, where CMainFrame and SingleInstance are complete types, as unique_ptr needs in
// order to delete them.
Cglt30_loaderApp::~Cglt30_loaderApp() = default;

Cglt30_loaderApp::StartResult Cglt30_loaderApp::InitInstance(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(AppTitle());
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("settings file (.lod) to open"),
                                 QStringLiteral("[file]"));
    parser.process(arguments);
    const QString file = parser.positionalArguments().isEmpty()
        ? QString()
        : QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();

    if (!m_instanceSocket.isEmpty()) {
        m_instance = std::make_unique<SingleInstance>(m_instanceSocket);
        if (m_instance->HandToRunningInstance(file)) {
            TellHandedOver(file);
            return StartResult::HandedOver;
        }
        m_instance->Listen();
        connect(m_instance.get(), &SingleInstance::RaiseRequested, this, &Cglt30_loaderApp::RaiseMainWindow);
        connect(m_instance.get(), &SingleInstance::OpenRequested, this, [this](const QString& path) {
            RaiseMainWindow();
            if (!QApplication::activeModalWidget() && m_mainFrame->Action(command::FileOpen)->isEnabled())
                OpenDocumentFile(path);
        });
    }

    CreateMainFrame();
    // A file that will not open says why over the window, which stays open.
    m_mainFrame->show();
    if (!file.isEmpty())
        OpenDocumentFile(file);
    return StartResult::Started;
}

void Cglt30_loaderApp::CreateMainFrame()
{
    // The frame comes first, because the dialog, the recent-file menu and the command connections
    // all use it.
    m_mainFrame = std::make_unique<CMainFrame>();
    m_deviceDialog = new Machine_Set(m_mainFrame.get());
    LoadRecentFiles();
    ConnectCommands();
}

void Cglt30_loaderApp::ConnectCommands()
{
    using namespace command;
    CMainFrame* frame = m_mainFrame.get();
    connect(frame->Action(FileNew), &QAction::triggered, this, &Cglt30_loaderApp::OnFileNew);
    connect(frame->Action(FileOpen), &QAction::triggered, this, &Cglt30_loaderApp::OnFileOpen);
    connect(frame->Action(FileSave), &QAction::triggered, this,
            [this] { SaveDocument(m_mainFrame->ActiveChildFrame(), false); });
    connect(frame->Action(FileSaveAs), &QAction::triggered, this,
            [this] { SaveDocument(m_mainFrame->ActiveChildFrame(), true); });
    connect(frame->Action(Manual), &QAction::triggered, this, &Cglt30_loaderApp::OnHelpManual);
    connect(frame->Action(AppAbout), &QAction::triggered, this, &Cglt30_loaderApp::OnAppAbout);
    connect(frame, &CMainFrame::RecentFileChosen, this, &Cglt30_loaderApp::OpenDocumentFile);
    // A meter of the line gets the document New would give it, named after its address.
    frame->SetDocumentMaker(
        [this](int address) { return CreateDocument(Machine_Set::ProposedName(address), QString::number(address)); });
    // A start from now on becomes the new instance instead of handing its file to this ending one.
    connect(frame, &CMainFrame::Ending, this, [this] {
        if (m_instance)
            m_instance->StopListening();
    });
}

void Cglt30_loaderApp::RaiseMainWindow()
{
    // Raising a minimized window would not restore it, so that is done first.
    if (m_mainFrame->isMinimized())
        m_mainFrame->showNormal();
    m_mainFrame->raise();
    m_mainFrame->activateWindow();
}

void Cglt30_loaderApp::OnFileNew()
{
    // The number comes from the documents open now: with two open the dialog gets 3. It can
    // therefore repeat after a document is closed.
    m_deviceDialog->SetNumber(static_cast<int>(m_mainFrame->ChildFrames().size()) + 1);
    if (m_deviceDialog->exec() != QDialog::Accepted)
        return;
    CreateDocument(m_deviceDialog->Name(), m_deviceDialog->Address());
}

CChildFrame* Cglt30_loaderApp::CreateDocument(const QString& deviceName, const QString& addressText)
{
    ++m_untitledCount;
    auto document = std::make_unique<Cglt30_loaderDoc>(deviceName.toStdString(), addressText.toStdString());
    auto* frame =
        new CChildFrame(m_mainFrame->ServicesForFrames(), m_mainFrame->NextFrameNumber(), std::move(document));
    Adopt(frame);
    return frame;
}

void Cglt30_loaderApp::OnFileOpen()
{
    const QString path =
        m_chooseOpenFile(m_mainFrame.get(), messagebox::Text(strings::OpenFileTitle), LastFolderUsed());
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

CChildFrame* Cglt30_loaderApp::OpenDocumentFile(const QString& path)
{
    // The documents of a monitoring run stay as they are until it ends.
    if (m_mainFrame->IsMonitoring())
        return nullptr;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (CChildFrame* open : m_mainFrame->ChildFrames()) {
        if (open->FilePath() == absolute) {
            m_mainFrame->MdiArea()->setActiveSubWindow(open);
            return open;
        }
    }
    // Until its file is loaded a document carries the device dialog's values.
    auto document = std::make_unique<Cglt30_loaderDoc>(m_deviceDialog->Name().toStdString(),
                                                       m_deviceDialog->Address().toStdString());
    std::string error;
    if (!LoadDocumentFile(*document, CorePath(absolute), error)) {
        RemoveRecentFile(absolute);
        ShowFailure(FileFailure(strings::OpenFileFailed, absolute, error));
        return nullptr;
    }
    auto* frame =
        new CChildFrame(m_mainFrame->ServicesForFrames(), m_mainFrame->NextFrameNumber(), std::move(document));
    frame->SetFilePath(absolute);
    Adopt(frame);
    AddRecentFile(absolute);
    return frame;
}

// A closing frame whose changes are to be kept saves them as Save does.
void Cglt30_loaderApp::Adopt(CChildFrame* frame)
{
    frame->SetSaver([this](CChildFrame* closing) { return SaveDocument(closing, false); });
    m_mainFrame->AddChildFrame(frame);
    TitleWithDeviceName(frame);
}

bool Cglt30_loaderApp::SaveDocument(CChildFrame* frame, bool askForName)
{
    if (!frame || !frame->CanSave())
        return false;
    QString path = frame->FilePath();
    if (askForName || path.isEmpty()) {
        const QString proposal = LastFolderUsed() + u'/' + FileNameFromTitle(frame->Title()) + DocumentTypeField(4);
        path = m_chooseSaveFile(m_mainFrame.get(), messagebox::Text(strings::SaveAsTitle), proposal);
        if (path.isEmpty())
            return false;
        if (QFileInfo(path).suffix().isEmpty())
            path += DocumentTypeField(4);
        path = QFileInfo(path).absoluteFilePath();
    }
    frame->PrepareDocumentForSaving();
    std::string error;
    if (!SaveDocumentFile(*frame->GetDocument(), CorePath(path), error)) {
        ShowFailure(FileFailure(strings::SaveFileFailed, path, error));
        return false;
    }
    frame->SetFilePath(path);
    frame->MarkSaved();
    AddRecentFile(path);
    return true;
}

// The device name wins. Without one, a document with a file shows the file's name, such as
// pump.lod, and one without a file shows the document name followed by the count of new documents.
void Cglt30_loaderApp::TitleWithDeviceName(CChildFrame* frame)
{
    QString title = QString::fromStdString(frame->GetDocument()->deviceName);
    if (title.isEmpty()) {
        title = frame->FilePath().isEmpty() ? DocumentTypeField(1) + QString::number(m_untitledCount)
                                            : QFileInfo(frame->FilePath()).fileName();
    }
    frame->SetTitle(title);
}

void Cglt30_loaderApp::ShowFailure(const QString& text) const
{
    messagebox::Show(m_mainFrame.get(), text, AppTitle(), messagebox::Kind::Warning);
}

// The newest recent file is the last one opened or saved.
QString Cglt30_loaderApp::LastFolderUsed() const
{
    const QString folder = m_recentFiles.isEmpty() ? QString() : QFileInfo(m_recentFiles.first()).absolutePath();
    // The folder may have been removed since the list was stored; the current directory then takes
    // its place, as it does for an empty list.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath();
}

QString Cglt30_loaderApp::ManualPath()
{
    return QCoreApplication::applicationDirPath() + u'/' + messagebox::Text(strings::ManualFileName);
}

// The viewer gets a file URL of the known path, never a command line.
void Cglt30_loaderApp::OnHelpManual()
{
    const QString shown = QDir::toNativeSeparators(m_manualPath);
    // A missing manual and a viewer that could not be started get different messages, each
    // followed by the path.
    if (!QFileInfo(m_manualPath).isFile())
        ShowFailure(messagebox::Text(strings::ManualNotFound) + u'\n' + shown);
    else if (!m_openFile(QUrl::fromLocalFile(m_manualPath)))
        ShowFailure(messagebox::Text(strings::ManualViewerMissing) + u'\n' + shown);
}

void Cglt30_loaderApp::OnAppAbout()
{
    CAboutDlg about(m_mainFrame.get());
    about.exec();
}

void Cglt30_loaderApp::AddRecentFile(const QString& path)
{
    // Removing the path first keeps it in the list once: adding C to A, B, C gives C, A, B. The
    // oldest entries then fall off beyond the limit.
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > command::kRecentFileCount)
        m_recentFiles.removeLast();
    StoreRecentFiles();
}

void Cglt30_loaderApp::RemoveRecentFile(const QString& path)
{
    // The settings and the menu are rewritten only if the path was in the list.
    if (m_recentFiles.removeAll(path) > 0)
        StoreRecentFiles();
}

void Cglt30_loaderApp::LoadRecentFiles()
{
    QSettings profile(QString::fromLatin1(kProfileOrganisation), QString::fromLatin1(kProfileApplication));
    profile.beginGroup(kRecentGroup);
    m_recentFiles.clear();
    // Keys count from 1. Empty or absent ones are skipped, so File1 and File3 alone load as two
    // adjacent entries.
    for (int i = 1; i <= command::kRecentFileCount; ++i) {
        const QString path = profile.value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty())
            m_recentFiles.append(path);
    }
    m_mainFrame->ShowRecentFiles(m_recentFiles);
}

void Cglt30_loaderApp::StoreRecentFiles() const
{
    QSettings profile(QString::fromLatin1(kProfileOrganisation), QString::fromLatin1(kProfileApplication));
    profile.beginGroup(kRecentGroup);
    for (int i = 1; i <= command::kRecentFileCount; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        // Unused keys are removed so that dropped paths do not return at the next start: with two
        // paths, File1 and File2 are written and the rest deleted.
        if (i <= m_recentFiles.size())
            profile.setValue(key, m_recentFiles[i - 1]);
        else
            profile.remove(key);
    }
    m_mainFrame->ShowRecentFiles(m_recentFiles);
}
