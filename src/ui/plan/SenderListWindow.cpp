/*
 * Shows the sender table in a grid, in one of two modes. In view mode the grid is read-only, with
 * a button that leads through a password to the editor. In edit mode the grid can be changed, with
 * add, remove, save and cancel. Rows are loaded from the sender store when the window is built,
 * and again after the editor closes. In edit mode the typed rows are parsed and checked before
 * anything is written; any failure is shown as a prompt and leaves the window open. TypedWork
 * records user changes and is handed to the Escape handling.
 */
#include "SenderListWindow.h"

#include "AppSettings.h"
#include "PlanControls.h"
#include "Prompts.h"
#include "Twips.h"
#include "TypedWork.h"
#include "WindowOpener.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

namespace {

// This column order must match the grid's headings in the controls table.
enum Column { NameColumn, PortsColumn, PixelsColumn };

// Counts line up on their last digit.
QTableWidgetItem *cell(const QString &text, Column column) {
    auto *item = new QTableWidgetItem(text);
    if (column != NameColumn)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString cellText(const QTableWidget *grid, int row, int column) {
    const QTableWidgetItem *item = grid->item(row, column);
    // A cell that was never set reads as empty text.
    return item ? item->text() : QString();
}

} // namespace

SenderListWindow::SenderListWindow(const UiContext &context, SenderListMode mode, QWidget *parent)
    : QDialog(parent), context_(context), mode_(mode), senders_(context.catalogue) {
    setWindowTitle(QStringLiteral("发送器表"));
    setModal(true);
    resize(ClientSizeForOuter(senderListWindowOuter, SenderListWindowTable().borderTwips));
    controls_ = CreateControls(this, SenderListWindowTable().controls);
    Grid1 = controls_.get<QTableWidget>(QStringLiteral("Grid1"));
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the first two columns get widths here; the third is not sized.
    for (int c = 0; c < int(std::size(senderGridColumns)); ++c)
        Grid1->setColumnWidth(c, twips(senderGridColumns[c]));
    typedWork_ = new TypedWork(this);
    auto *primary = controls_.get<QPushButton>(QStringLiteral("Command1"));
    auto *close = controls_.get<QPushButton>(QStringLiteral("Command2"));
    auto *add = controls_.get<QPushButton>(QStringLiteral("Command3"));
    auto *remove = controls_.get<QPushButton>(QStringLiteral("Command4"));
    // In view mode the grid cannot be edited, the primary button opens the editor, and the row
    // buttons are hidden. Edit mode keeps the table's captions.
    if (mode_ == SenderListMode::View) {
        Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        primary->setText(QStringLiteral("修改…"));
        close->setText(QStringLiteral("关闭"));
        add->hide();
        remove->hide();
        connect(primary, &QPushButton::clicked, this, &SenderListWindow::edit);
    } else {
        connect(primary, &QPushButton::clicked, this, &SenderListWindow::save);
        connect(add, &QPushButton::clicked, this, &SenderListWindow::addRow);
        connect(remove, &QPushButton::clicked, this, &SenderListWindow::removeRow);
    }
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The rows are loaded last, once the grid and buttons are set up.
    load();
}

void SenderListWindow::load() {
    auto opened = senders_.open();
    // A failed open is turned into a failed load, so both kinds of failure reach the same prompt.
    auto senders = opened ? senders_.load() : Result<QList<SenderModel>>(opened.notice());
    if (!senders) {
        // Said, rather than shown as the generic entries the table may not hold.
        context_.prompts.show(this, {context_.settings.messageTitle(), senders.notice().text});
        // The grid is emptied so that no earlier rows remain.
        fill({});
        return;
    }
    fill(*senders);
}

void SenderListWindow::edit() {
    // The gate asks for the editor's password and opens the editable table; what it stored
    // shows here when it closes.
    context_.opener.openModal(WindowId::SenderGate, this);
    // The rows are reloaded whether or not the editor saved, so the grid shows what the store
    // holds now.
    load();
}

void SenderListWindow::fill(const QList<SenderModel> &senders) {
    // Setting the row count first adds or drops rows, and every cell is then replaced by a new
    // item, which the grid takes over.
    Grid1->setRowCount(int(senders.size()));
    for (int r = 0; r < senders.size(); ++r) {
        Grid1->setItem(r, NameColumn, cell(senders[r].name, NameColumn));
        Grid1->setItem(r, PortsColumn, cell(QString::number(senders[r].ports), PortsColumn));
        Grid1->setItem(r, PixelsColumn, cell(QString::number(senders[r].pixelLimit), PixelsColumn));
    }
}

void SenderListWindow::addRow() {
    const int row = Grid1->rowCount();
    Grid1->setRowCount(row + 1);
    for (Column column : {NameColumn, PortsColumn, PixelsColumn})
        Grid1->setItem(row, column, cell(QString(), column));
    // A new row counts as a user change even before anything is typed in it.
    typedWork_->changedByUser();
    // The new row's name is typed at once, with the keyboard as with the mouse.
    Grid1->setCurrentCell(row, NameColumn);
    Grid1->setFocus();
    Grid1->editItem(Grid1->item(row, NameColumn));
}

void SenderListWindow::removeRow() {
    const int row = Grid1->currentRow();
    // Nothing is removed when no row is current.
    if (row < 0)
        return;
    Grid1->removeRow(row);
    typedWork_->changedByUser();
}

Result<QList<SenderModel>> SenderListWindow::typedSenders() const {
    QList<SenderModel> senders;
    // Rows are read in grid order, and the first bad row stops the parse. Its notice numbers rows
    // from 1, so grid row 0 is reported as 第 1 行.
    for (int r = 0; r < Grid1->rowCount(); ++r) {
        const QString name = cellText(Grid1, r, NameColumn);
        const QString ports = cellText(Grid1, r, PortsColumn);
        const QString pixels = cellText(Grid1, r, PixelsColumn);
        // A row added and left empty is no entry.
        if (name.trimmed().isEmpty() && ports.trimmed().isEmpty() && pixels.trimmed().isEmpty())
            continue;
        const auto sender =
            SenderFromText(QStringLiteral("第 %1 行").arg(r + 1), name, ports, pixels);
        if (!sender)
            return sender.notice();
        senders.append(*sender);
    }
    // The check across all rows runs only after every row has parsed.
    if (const auto checked = CheckSenders(senders); !checked)
        return checked.notice();
    return senders;
}

void SenderListWindow::save() {
    const auto senders = typedSenders();
    if (!senders) {
        context_.prompts.show(this, {context_.settings.messageTitle(), senders.notice().text});
        return;
    }
    // The store is written only after everything has parsed and passed the check. A failed write
    // keeps the window open with the typed rows.
    const Result<void> saved = senders_.save(*senders);
    if (!saved) {
        context_.prompts.show(this, {context_.settings.messageTitle(), saved.notice().text});
        return;
    }
    // The change mark is cleared before the dialog is accepted.
    typedWork_->saved();
    accept();
}

void SenderListWindow::keyPressEvent(QKeyEvent *event) {
    // The key goes on to QDialog only when EscapeAfterAsking returns false.
    if (!EscapeAfterAsking(event, this, *typedWork_, context_.prompts,
                           context_.settings.messageTitle()))
        QDialog::keyPressEvent(event);
}
