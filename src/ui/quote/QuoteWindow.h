#pragma once

#include "ControlTable.h"
#include "PriceList.h"
#include "Quote.h"
#include "QuotePdf.h"
#include "UiContext.h"
#include "WindowOpener.h"

class TypedWork;

#include <QDialog>
#include <QHash>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QTableWidget;
class QPrinter;

// The quotation (报价单) of the estimate window's last "确定": header, screen summary, priced
// line items and totals, with print, preview, PDF, Excel, CSV and copy. It reads the estimate's
// field texts and the price list and computes no figure of its own beyond the money; the quote
// itself comes from quote/, so the command line gives the same one.
class QuoteWindow : public QDialog {
    Q_OBJECT

public:
    QuoteWindow(const UiContext &context, const QuotedEstimate &estimate,
                QWidget *parent = nullptr);
    // Texts with nothing changed since "确定".
    QuoteWindow(const UiContext &context, const QHash<QString, QString> &estimateTexts,
                QWidget *parent = nullptr);

    // The quote as it stands with the typed header, rates and steel; a Notice for a typed rate
    // or weight that is no such number.
    Result<Quote> currentQuote() const;
    // "「确定」后改过：总功率。…", or empty when nothing changed since "确定".
    QString changedSinceConfirmNote() const;

protected:
    // Escape asks before it drops what was typed.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void loadPrices();
    void refresh();
    void computeSteel();
    // Puts the next 报价编号 in its field unless one is typed; false (told) when none could be
    // taken.
    bool takeNumberIfNone();

    void printPreview();
    void print();
    void saveAs(const QString &filter, const QString &suffix);
    void copyToClipboard();
    void editPrices();
    void editProfile();
    void loadProfile();

    void paintOn(QPrinter &printer) const;
    // The installer's sheet's page when "附施工配置" is ticked and the sheet can be made.
    ExtraPdfPage planPage() const;
    void showNotice(const Notice &notice);

    UiContext context_;
    TypedWork *typedWork_ = nullptr;
    QHash<QString, QString> estimateTexts_;
    QuotedEstimate estimate_;
    std::optional<ModuleRecord> module_;
    PriceList prices_;
    std::optional<Notice> priceProblem_; // the price list could not be read
    QuoteProfile profile_;
    std::optional<Notice> profileProblem_; // the seller's details could not be read
    WindowControls controls_;
    QTableWidget *Grid1 = nullptr;
};
