/*
 * Tracks whether the user has typed into a window and lets Escape close it only after asking while
 * typed work is pending. The constructor connects user-only signals of every field, picker and
 * table below the window to one flag setter, so only widgets that exist at construction are
 * watched; EscapeAfterAsking reads that flag through pending().
 */
#include "TypedWork.h"

#include "Prompts.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

TypedWork::TypedWork(QWidget *window) : QObject(window) {
    const auto typed = [this] { pending_ = true; };
    // textEdited, unlike textChanged, comes only from the user; a picker's line edit is one too.
    for (QLineEdit *field : window->findChildren<QLineEdit *>())
        connect(field, &QLineEdit::textEdited, this, typed);
    // An editable picker's edits already arrive through its line edit above; only a fixed list
    // needs activated.
    for (QComboBox *picker : window->findChildren<QComboBox *>())
        if (!picker->isEditable())
            connect(picker, &QComboBox::activated, this, typed);
    // A cell's editor commits only what the user typed into it.
    for (QAbstractItemView *table : window->findChildren<QAbstractItemView *>())
        if (QAbstractItemDelegate *delegate = table->itemDelegate())
            connect(delegate, &QAbstractItemDelegate::commitData, this, typed);
}

bool EscapeAfterAsking(QKeyEvent *event, QWidget *window, const TypedWork &work, Prompts &prompts,
                       const QString &title) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
        return false;
    event->accept();
    if (work.pending() &&
        prompts.show(window, Prompt{title, QStringLiteral("输入的内容还没有保存，确定要关闭吗？"),
                                    Prompt::Buttons::YesNo}) != PromptAnswer::Yes)
        return true;
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
    return true;
}
