#pragma once

#include "ControlTable.h"
#include "PriceList.h"
#include "PriceStore.h"
#include "Result.h"
#include "UiContext.h"

class TypedWork;

#include <QDialog>
#include <memory>

class QTableWidget;

// Anyone may look at the prices; changing them is the editor's business.
enum class PriceListMode {
    View, // read-only; "修改…" asks for the editor's password and opens the editor
    Edit, // behind the editor's password
};

// The price list (单价表): a price and weight for every module of the table, a price for every
// supply type the modules use, the fixed items and the rates. In Edit, "保存" stores the whole
// list in one transaction; a cell that is no price names its row and nothing is stored. The list
// is saved through the store that loaded it, so an entry another desk changed since the window
// opened is refused by name, and the window keeps what was typed.
class PriceListWindow : public QDialog {
    Q_OBJECT

public:
    PriceListWindow(const UiContext &context, PriceListMode mode, QWidget *parent = nullptr);

    // Reads every row; a Notice names the first row that holds no valid value.
    Result<PriceList> typedPrices() const;
    void save();

protected:
    // Escape asks before it drops what was typed.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void edit();
    void fill(const PriceList &prices, const QStringList &moduleNames,
              const QStringList &supplyTypes);

    UiContext context_;
    PriceListMode mode_;
    TypedWork *typedWork_ = nullptr;
    WindowControls controls_;
    QTableWidget *Grid1 = nullptr;
    PriceStore prices_;
};
