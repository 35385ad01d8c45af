#include "NumberInput.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QValidator>

bool FoldFullWidthNumberCharacters(QString &text) {
    bool changed = false;
    for (QChar &c : text) {
        const char16_t code = c.unicode();
        if ((code >= 0xFF10 && code <= 0xFF19) || code == 0xFF0E || code == 0xFF0B ||
            code == 0xFF0D) {
            // The full-width forms sit at a fixed distance from ASCII.
            c = QChar(char16_t(code - 0xFF00 + 0x20));
            changed = true;
        }
    }
    return changed;
}

namespace {

// Accepts every text, as the fields always did; it only rewrites the full-width characters.
// A validator sees typed keys, input-method commits and pastes alike.
class FullWidthDigits final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override {
        FoldFullWidthNumberCharacters(input);
        return Acceptable;
    }
};

// The view's usual editors, each folding what is typed into it.
class FullWidthDigitCells final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *field = qobject_cast<QLineEdit *>(editor))
            AcceptFullWidthDigits(field);
        return editor;
    }
};

} // namespace

void AcceptFullWidthDigits(QLineEdit *numberField) {
    numberField->setValidator(new FullWidthDigits(numberField));
}

void AcceptFullWidthDigitsInCells(QAbstractItemView *numberTable) {
    numberTable->setItemDelegate(new FullWidthDigitCells(numberTable));
}
