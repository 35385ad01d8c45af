#pragma once

#include "AddingFlag.h"
#include "ControlTable.h"
#include "EstimateForm.h"
#include "ModuleRecord.h"
#include "ModuleStore.h"
#include "RowCursor.h"
#include "UiContext.h"

#include <QDialog>
#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
struct Notice;
struct PressOutcome;

// The parameter editor: browses the module table row by row, picks a module by name, adds,
// changes and deletes rows. Every change of the table ends the whole process, so no window ever
// has to refresh a module list; the next start reads the changed table.
//
// Beyond the right edge of the window (x >= 7080 twips, never brought into view) lies an older
// copy of the layout estimate and power step working on the window's own controls.
//
// Control arrays are member arrays addressed by the control's index; unused low indices stay
// null (Combo3[0], Text4[0], Text1[0]).
class frm_Varnob : public QDialog {
    Q_OBJECT

public:
    frm_Varnob(const UiContext &context, AddingFlag &adding, QWidget *parent = nullptr);
    ~frm_Varnob() override;

    // Unloading the window: its store connection goes with it.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The parameter frame "单元模组参数表".
    QGroupBox *Frame2 = nullptr;
    std::array<QComboBox *, 6> Combo3{}; // 1 规格, 2 显示类型, 3 显示颜色, 4 电源类型, 5 名称
    std::array<QLineEdit *, 11> Text3{}; // 0..6 in the frame, 7..10 unseen behind it
    std::array<QLineEdit *, 6> Text4{};  // 1 扫描方式 .. 5 代码

    // Navigation frame "参数信息" and the edit buttons.
    QGroupBox *Frame1 = nullptr;
    QPushButton *CmdFirst = nullptr;
    QPushButton *CmdPrevious = nullptr;
    QPushButton *CmdNext = nullptr;
    QPushButton *CmdLast = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdModify = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdDel = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The animation strip above the parameter frame.
    std::array<QLabel *, 6> Image1{};
    QTimer *Timer1 = nullptr;

    // The older estimate beyond the right edge.
    QGroupBox *Frame4 = nullptr; // "预算数值"
    QComboBox *Combo1 = nullptr;
    std::array<QLineEdit *, 3> Text1{}; // 1 屏长, 2 屏高
    QPushButton *Command1 = nullptr;    // "确定"
    QGroupBox *Frame3 = nullptr;        // "屏体参数表"
    QComboBox *Combo2 = nullptr;
    std::array<QLineEdit *, 17> Text2{};
    QRadioButton *Option1 = nullptr; // three-phase
    QRadioButton *Option2 = nullptr; // two-phase
    QPushButton *Command3 = nullptr; // "功率计算"
    QPushButton *Command2 = nullptr; // "参数编辑", created hidden
    QPushButton *Command4 = nullptr; // "参数", created hidden

    int PictureIndex = 0;

    void bindControls();
    void connectHandlers();
    void keepEstimatePartOutOfTabOrder();
    void load();

    void ShowRecord(const ModuleRecord &record);
    void SetEditing(bool editing);
    void navigateFirst();
    void navigatePrevious();
    void navigateNext();
    void navigateLast();
    void pickByName();
    void pickInEstimatePicker();
    bool showPickedModule(const QString &name);
    void nextPicture();

    void addRow();
    void modifyRow();
    void saveRow();
    void insertFromFields();
    void updateFromFields();
    void deleteRow();
    void cancelEditing();

    void confirmEstimate();
    void calculatePower();
    void toggleParameterEditing();
    void openEditorGate();

    QWidget *fieldWidget(const QString &control) const;
    QString fieldText(const QString &control) const;
    void setFieldText(const QString &control, const QString &text);
    QHash<QString, QString> parameterTexts() const;
    EstimateForm estimateForm() const;
    void applyOutcome(const PressOutcome &outcome);
    void showNotice(const Notice &notice);
    void message(const QString &title, const QString &text);
    bool confirm(const QString &title, const QString &text);
    void reportStoreFailure(const QString &error);
    void showBrowsedRow();
    void endProcess();

    UiContext context_;
    AddingFlag &adding_;
    WindowControls controls_;
    std::unique_ptr<ModuleStore> store_;
    RowCursor browse_;
};
