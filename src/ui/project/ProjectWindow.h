#pragma once

#include "ControlTable.h"
#include "EstimateLink.h"
#include "Project.h"
#include "ProjectAutosave.h"
#include "ProjectEstimate.h"
#include "UiContext.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ModuleStore;
class QTableWidget;
class QLabel;

// The project window (工程): the screens of one project, one row each, beside the estimate
// window and not modal. Screens come from the estimate window (添加当前屏, Ctrl+S there) and go
// back into it (编辑); the project is the document, the estimates are worked out again from it
// whenever it opens or a screen changes. Every change reaches the autosave copy within its delay.
class ProjectWindow : public QWidget {
    Q_OBJECT

public:
    ProjectWindow(const UiContext &context, EstimateLink &estimate, QWidget *parent = nullptr);
    ~ProjectWindow() override;

    // Asks for a file name to open or save: caption, whether saving, the name it suggests and
    // the dialog's filter of file kinds. Empty is cancelled. A file dialog unless a test puts in
    // its own.
    using FileChooser = std::function<QString(const QString &caption, bool saving,
                                              const QString &suggested, const QString &filter)>;
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    // Shows the window and brings it to the front; the first time beside `other` (the estimate
    // window), so that neither covers the other where the screen has room. Closing `other`
    // closes this window first, with its unsaved-changes question; 取消 keeps both open, so the
    // program never runs on with only this window left.
    void showBeside(QWidget *other);

    // The estimate window's Ctrl+S: replaces the screen 编辑 last loaded, or adds the current
    // one, then saves.
    void saveScreen();
    // Asks for a project file and opens it (打开, Ctrl+O).
    void openProject();
    // Opens the file at `path`, after the unsaved-changes question; false when it did not.
    bool openFile(const QString &path);
    // Takes up a copy a killed program left, as an unsaved project.
    void restore(const LeftAutosave &left);
    // Saves to `path`; false (with the message shown) when it failed.
    bool saveTo(const QString &path);
    // 报价单…: one quote for every screen, written as PDF, xlsx or CSV by the name's suffix.
    void quoteProject();

    const Project &project() const { return project_; }
    QString filePath() const { return path_; }
    bool isModified() const { return modified_; }
    // The unsaved-changes question; true when the project may be left.
    bool mayLeaveProject();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectHandlers();
    void startAutosave();
    void changed();
    void showState();
    void estimateAll();
    ReplayedScreen estimateOne(const ProjectScreen &screen) const;
    void loadPrices();
    ModuleFinder finder() const;
    int selectedScreen() const;
    void selectScreen(int index);
    void showMessage(const QString &text);
    QString projectTitle() const;

    void newProject();
    // An empty, unnamed project in place of the one shown, with its own autosave copy.
    void startNewProject();
    bool save();
    bool saveAs();
    void addCurrent();
    void editScreen();
    // 施工配置… (Ctrl+L): the installer's sheet of the selected screen.
    void openPlan();
    void copyScreen();
    void removeScreen();
    void moveScreen(int by);
    void cellEdited(int row, int column);
    void showRecent();
    void rememberRecent(const QString &path);
    std::optional<ProjectScreen> screenFromEstimate();

    UiContext context_;
    EstimateLink &estimate_;
    FileChooser chooseFile_;
    WindowControls controls_;
    QTableWidget *Grid1 = nullptr;
    QLabel *Label1 = nullptr;

    Project project_;
    QString path_;
    bool modified_ = false;
    TableChoice choice_ = TableChoice::SavedValues;
    QList<ReplayedScreen> estimates_;
    std::optional<int> editedScreen_; // the screen 编辑 last loaded
    std::unique_ptr<ModuleStore> modules_;
    std::optional<PriceList> prices_;
    ProjectAutosave autosave_;
    bool filling_ = false;      // the list is being filled, not edited
    bool placed_ = false;       // shown beside the estimate window once
    QWidget *beside_ = nullptr; // the estimate window, whose closing closes this one
};
