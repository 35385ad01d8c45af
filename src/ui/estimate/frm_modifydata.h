#pragma once

#include "ControlTable.h"
#include "EstimateForm.h"
#include "EstimateLink.h"
#include "SinceConfirm.h"
#include "UiContext.h"

#include <QByteArray>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class ModuleStore;
class RowCursor;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
struct Notice;

// The kinds of status the estimate window's status bar shows. Each kind has its own slot, so
// the refresh of the offline copy never wipes out the stale-results mark and the other way
// round; the bar shows the kinds that are set, in this order.
enum class EstimateStatus {
    StaleResults,     // the results belong to the inputs of an earlier "确定"
    CatalogueRefresh, // the offline copy of a server catalogue being refreshed
    ReadOnlyCopy,     // the table is a read-only copy
};

// The start window, where every estimate is made. It owns its own connection to the module
// table for its whole life, hands the texts of its fields to the calculations of estimate/ and
// writes back what they return; it computes nothing itself. All controls are created from the
// descriptions in EstimateControls.cpp and reached by name through one binding table, so the
// calculations' control names and the window's widgets can never drift apart.
class frm_modifydata : public QWidget, public EstimateLink {
    Q_OBJECT

public:
    explicit frm_modifydata(const UiContext &context, QWidget *parent = nullptr);
    ~frm_modifydata() override;

    // Opens the module table and fills the window. On a failure to open or read the table it
    // shows the engine's error, ends the process with exit code 1 and returns false.
    bool load();

    // Where the last inputs are kept between starts; given before load(). Without one the
    // window starts as new every time and keeps nothing.
    void rememberInputsIn(const QString &stateFile) { stateFile_ = stateFile; }

    // The window's one place for status. Setting a kind replaces only that kind's text; an
    // empty text clears it.
    void showStatus(EstimateStatus kind, const QString &text);
    void clearStatus(EstimateStatus kind);
    QString statusText(EstimateStatus kind) const;

    // What the last "确定" read and what changed since; the quote and the project ask it.
    const SinceConfirm &sinceConfirm() const { return sinceConfirm_; }
    // The window's texts and choices as they stand, as the calculations read them.
    EstimateForm currentForm() const { return snapshot(); }
    // For the project window beside it.
    std::optional<EstimateRequest> quotableInputs() override;
    void estimateInputs(const EstimateRequest &inputs) override;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Controls, named and numbered as the estimator knows them. Index 0 of Text1 and Text8 is
    // unused, as those arrays start at 1.
    std::array<QLineEdit *, 7> Text1{};
    std::array<QLineEdit *, 18> Text2{};
    QLineEdit *Text3 = nullptr;
    std::array<QLineEdit *, 3> Text5{};
    std::array<QLineEdit *, 6> Text6{};
    std::array<QLineEdit *, 5> Text8{};
    QComboBox *Combo1 = nullptr;
    QComboBox *Combo2 = nullptr;
    std::array<QComboBox *, 5> Combo6{};
    QRadioButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr, *Option4 = nullptr,
                 *Option5 = nullptr, *Option6 = nullptr, *Option7 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
                *Command5 = nullptr, *Command6 = nullptr, *Command7 = nullptr, *Command8 = nullptr,
                *Command9 = nullptr;
    QGroupBox *Frame3 = nullptr, *Frame4 = nullptr, *Frame5 = nullptr, *Frame6 = nullptr;
    QLabel *Label82 = nullptr;
    std::array<QLabel *, 5> Image1{};
    QLabel *Image2 = nullptr;
    QTimer *Timer1 = nullptr;
    QLabel *StatusBar1 = nullptr;

    void createControls();
    template <typename T> T *control(const QString &name) const;
    void bindMembers();
    void connectHandlers();
    void fillCardPickLists();

    void ShowFirstModule(const RowCursor &modules);
    void SetResultFieldsEnabled(bool enabled);
    void showModeFields(SizeMode mode);
    void disableOtherModeFields();

    void setClientSizeForOuter(int outerWidthTwips);
    void showWidePart(bool shown);
    void toggleCardPanel();
    void toggleEdgingPanel();
    void hideBanners();

    EstimateForm snapshot() const;
    ModuleFinder finder();
    void apply(const PressOutcome &outcome);
    void showNotice(const Notice &notice);
    QString collapsedPanelNaming(const PressOutcome &outcome) const;
    void copyAllFields();
    void showLookupFailure();

    // The table's whole-file check runs beside the window from its first paint on; everything
    // estimated from the table waits for its verdict. A damaged table is refused as at the
    // start: its message, then the process ends.
    void startPagesCheck();
    bool tableFoundWhole();

    void pickModule();
    void pressConfirm();
    void pressPowerCalc();
    void pressCardCalc();
    bool continuesConfirmedScreen(const EstimateForm &now) const;
    bool quotable();
    void openQuote();
    void openPlan();

    // The right-click menu, one entry per row; an entry with a shortcut also works without
    // the menu.
    struct MenuEntry {
        QString text;
        QKeySequence shortcut;
        std::function<void()> run;
    };
    QList<MenuEntry> menuEntries();
    void openAllModules();

    bool restoreInputs();
    void keepInputs();

    void markStaleResults();
    void showStatusBar();

    UiContext context_;
    std::unique_ptr<ModuleStore> store_;
    bool pagesCheckStarted_ = false;
    bool tableRefused_ = false;
    QString lookupError_;
    // The window right after the last "确定" that found its module and was not refused, and
    // after the later "功率计算" and "计算".
    SinceConfirm sinceConfirm_;
    // A quote prices only what a whole "确定" showed: false after one that was refused.
    bool lastConfirmFinished_ = false;
    std::array<QString, 3> statusTexts_;
    QString stateFile_;
    QByteArray keptInputs_; // what the state file holds, as this window last wrote it
    // The fields right after the last "确定" that found its module and was not refused.
    std::optional<FieldTexts> confirmedTexts_;
    SupplySystem confirmedSupply_ = SupplySystem::ThreePhase; // of the last valid "确定"
    // The inputs as typed for that "确定".
    std::optional<EstimateRequest> confirmedInputs_;
    // The one binding from control name to widget.
    WindowControls controls_;
};
