#pragma once

#include "ControlTable.h"
#include "Result.h"
#include "SenderList.h"
#include "SenderStore.h"
#include "UiContext.h"

#include <QDialog>

class QKeyEvent;
class QTableWidget;
class TypedWork;

// Anyone may look at the senders; changing them is the editor's business.
enum class SenderListMode {
    View, // read-only; "修改…" asks for the editor's password and opens the editor
    Edit, // behind the editor's password
};

// The senders table (发送器表) the installer's sheet picks from: 名称, 网口数, 带载像素上限. In
// Edit, rows are typed, added and removed, and "保存" stores the whole table in one transaction;
// a row that is no sender names its row and nothing is stored.
class SenderListWindow : public QDialog {
    Q_OBJECT

public:
    SenderListWindow(const UiContext &context, SenderListMode mode, QWidget *parent = nullptr);

    // Reads every row that is not wholly blank; a Notice names the first that is no sender, or
    // a name given twice.
    Result<QList<SenderModel>> typedSenders() const;
    void save();

protected:
    // Escape asks before it drops what was typed.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void edit();
    void fill(const QList<SenderModel> &senders);
    void addRow();
    void removeRow();

    UiContext context_;
    SenderListMode mode_;
    TypedWork *typedWork_ = nullptr;
    WindowControls controls_;
    QTableWidget *Grid1 = nullptr;
    SenderStore senders_;
};
