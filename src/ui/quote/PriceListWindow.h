#pragma once

#include "ControlTable.h"
#include "PriceList.h"
#include "Result.h"
#include "UiContext.h"

#include <QDialog>

class QTableWidget;

// The price list (单价表) for editing, behind the editor's password: a price and weight for
// every module of the table, a price for every supply type the modules use, the fixed items
// and the rates. "保存" stores the whole list in one transaction; a cell that is no price names
// its row and nothing is stored.
class PriceListWindow : public QDialog {
    Q_OBJECT

public:
    explicit PriceListWindow(const UiContext &context, QWidget *parent = nullptr);

    // Reads every row; a Notice names the first row that holds no valid value.
    Result<PriceList> typedPrices() const;
    void save();

private:
    void fill(const PriceList &prices, const QStringList &moduleNames,
              const QStringList &supplyTypes);

    UiContext context_;
    WindowControls controls_;
    QTableWidget *Grid1 = nullptr;
};
