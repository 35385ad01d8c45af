#pragma once

#include "UiContext.h"

#include <QDialog>
#include <memory>

class ModuleCursorModel;
class ModuleStore;
class QLabel;
class QLineEdit;
class QTableView;

// Every module of the catalogue side by side, read-only: the 17 values of each row, a filter on
// the names, sorting by any column (the store orders, on the file and on the server alike).
// A double-click picks the row's module for the estimate window. Reading needs no password.
class AllModulesWindow : public QDialog {
    Q_OBJECT

public:
    explicit AllModulesWindow(const UiContext &context, QWidget *parent = nullptr);
    ~AllModulesWindow() override;

    // Opens its own connection and lists the rows; shows the store's text and returns false
    // when it cannot.
    bool load();
    // The module double-clicked, or empty.
    QString pickedName() const { return picked_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCount();
    void pickRow(int row);

    UiContext context_;
    std::unique_ptr<ModuleStore> store_;
    ModuleCursorModel *model_ = nullptr;
    QLineEdit *Text1 = nullptr;  // the name filter
    QTableView *Grid1 = nullptr; // the rows
    QLabel *Label2 = nullptr;    // how many rows are shown
    QString picked_;
};
