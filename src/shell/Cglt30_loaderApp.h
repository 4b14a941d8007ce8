#pragma once
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class CChildFrame;
class CMainFrame;
class Machine_Set;
class QUrl;
class SingleInstance;

// The application: one running instance per user, the main frame, and the
// document commands (New, Open, Save, Save As, recent files), the manual and
// the version box.
class Cglt30_loaderApp : public QObject {
    Q_OBJECT
public:
    enum class StartResult { Started, HandedOver };

    // Asks for a file name: parent, caption, proposed path; empty when cancelled.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&)>;
    // Shows a local file in the system's viewer; false when none could be started.
    using FileOpener = std::function<bool(const QUrl&)>;

    // instanceSocket: where the one running instance listens; empty for no
    // single-instance check (tests).
    explicit Cglt30_loaderApp(QString instanceSocket = {}, QObject* parent = nullptr);
    ~Cglt30_loaderApp() override;

    // Parses the command line (an optional settings file), keeps to one
    // instance, creates and shows the main frame.
    StartResult InitInstance(const QStringList& arguments);

    CMainFrame* MainFrame() const { return m_mainFrame.get(); }
    Machine_Set* DeviceDialog() const { return m_deviceDialog; }

    // --- document commands ---
    void OnFileNew();
    void OnFileOpen();
    // The frame of the opened document (an already open one is activated), or
    // nullptr when the file cannot be opened; the user is told why.
    CChildFrame* OpenDocumentFile(const QString& path);
    // A new document for the device; the frame is titled with the device name.
    CChildFrame* CreateDocument(const QString& deviceName, const QString& addressText);
    bool SaveDocument(CChildFrame* frame, bool askForName);
    void OnHelpManual();
    void OnAppAbout();

    QStringList RecentFiles() const { return m_recentFiles; }

    // Replace the file choosers of Open and Save As (tests).
    void SetOpenFileChooser(FileChooser chooser) { m_chooseOpenFile = std::move(chooser); }
    void SetSaveFileChooser(FileChooser chooser) { m_chooseSaveFile = std::move(chooser); }

    // Replace where Help looks for the manual and how it opens it (tests).
    void SetManualPath(QString path) { m_manualPath = std::move(path); }
    void SetFileOpener(FileOpener opener) { m_openFile = std::move(opener); }

    // The manual, in the executable's own folder.
    static QString ManualPath();

private:
    void CreateMainFrame();
    void ConnectCommands();
    void RaiseMainWindow();
    // Takes a new frame into the main window, titled, able to save when it closes.
    void Adopt(CChildFrame* frame);
    void TitleWithDeviceName(CChildFrame* frame);
    QString LastFolderUsed() const;
    void ShowFailure(const QString& text) const;
    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path);
    void LoadRecentFiles();
    void StoreRecentFiles() const;

    QString m_instanceSocket;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<CMainFrame> m_mainFrame;
    Machine_Set* m_deviceDialog = nullptr;
    QStringList m_recentFiles;
    int m_untitledCount = 0;
    FileChooser m_chooseOpenFile;
    FileChooser m_chooseSaveFile;
    QString m_manualPath;
    FileOpener m_openFile;
};
