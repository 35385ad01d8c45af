#pragma once

#include "ControlTable.h"
#include "InstallPlan.h"
#include "SenderList.h"
#include "SupplySystem.h"
#include "UiContext.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <optional>

class PlanView;
class QTableWidget;

// The installer's sheet (施工配置) of the estimate window's last "确定": which receiving card is
// on which port, which circuit feeds which supplies on which phase, the feed cable against the
// standard, heat and load, and the rear view drawn to scale. Every figure comes from plan/ so
// the command line gives the same sheet.
class PlanWindow : public QDialog {
    Q_OBJECT

public:
    PlanWindow(const UiContext &context, const QHash<QString, QString> &estimateTexts,
               SupplySystem supply, QWidget *parent = nullptr);

    // The sheet for the choices as they stand, or why there is none.
    const Result<InstallPlan> &currentPlan() const { return plan_; }
    PlanView *view() const { return view_; }

private:
    void createControls();
    void loadCatalogue();
    void loadSenders();
    // Lists the senders in the picker, keeping `chosen` picked while the table has it.
    void fillSenders(const QString &chosen);
    // 发送器表…: the table, and behind the editor's password its editor; picked up again after.
    void editSenders();
    PlanOptions chosenOptions() const;
    void refresh();
    void showFigures();
    void savePicture(const QString &filter, const QString &suffix);
    void copyToClipboard();

    UiContext context_;
    EstimateTexts texts_;
    SupplySystem supply_;
    QList<SenderModel> senders_;
    std::optional<double> kilogramsPerModule_;
    Result<InstallPlan> plan_{NoticeText(QString())};
    WindowControls controls_;
    PlanView *view_ = nullptr;
    QTableWidget *Grid1 = nullptr;
};
