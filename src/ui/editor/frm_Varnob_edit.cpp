// The edit buttons of the parameter editor: "添加", "修改", "保存", "删除", "取消".

#include "frm_Varnob.h"

#include "EditorFields.h"
#include "StorableText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

void frm_Varnob::addRow() {
    adding_.adding = true;
    SetEditing(true);
    for (int i = 1; i <= 5; ++i)
        Combo3[i]->clearEditText();
    // The name of a new row is never typed: "保存" composes it from its parts.
    Combo3[5]->setEnabled(false);
    for (auto *edit : Text3)
        edit->clear();
    for (int i = 1; i <= 5; ++i)
        Text4[i]->clear();
    Combo3[1]->setFocus();
}

void frm_Varnob::modifyRow() {
    SetEditing(true);
    // The parts of the name stay as they are; a changed row keeps its name.
    Text4[5]->setEnabled(false);
    for (int i = 1; i <= 3; ++i)
        Combo3[i]->setEnabled(false);
}

// Both paths refuse a row that a number field cannot hold, or that no estimate could use,
// before anything is stored: the message names the field, and the window stays open with everything
// the user typed, so the text can be corrected and saved again. A failure of the store itself also
// keeps the window; every other outcome of "保存" ends the process.
void frm_Varnob::saveRow() {
    if (!store_)
        return;
    if (adding_.adding)
        insertFromFields();
    else
        updateFromFields();
}

void frm_Varnob::insertFromFields() {
    // Blank fields take their defaults in the row to store only: a refused save leaves every
    // field as the user typed it, so a second "保存" never stores a default unseen.
    QHash<QString, QString> texts = parameterTexts();
    const auto fillBlank = [&texts](const QString &control, const QString &fallback) {
        QString &text = texts[control];
        if (text.isEmpty())
            text = fallback;
    };
    const QString one = QStringLiteral("1");
    for (int i = 1; i <= 4; ++i)
        fillBlank(Combo3[i]->objectName(), one);
    for (int i = 0; i <= 6; ++i)
        fillBlank(Text3[i]->objectName(), one);
    // Composed before 代码 gets its default, so an empty 代码 gives no suffix.
    const QString name = ComposeModuleName(
        texts.value(Combo3[2]->objectName()), texts.value(Combo3[3]->objectName()),
        texts.value(Combo3[1]->objectName()), texts.value(Text4[5]->objectName()));
    for (int i = 1; i <= 4; ++i)
        fillBlank(Text4[i]->objectName(), one);
    fillBlank(Text4[5]->objectName(), QStringLiteral("0"));

    const ParameterField *unstorable = nullptr;
    const auto record = RecordFromFieldTexts(texts, name, &unstorable);
    if (!record) {
        message(QStringLiteral("提示"),
                NotANumberMessage(*unstorable, texts.value(unstorable->control)));
        return;
    }
    if (const Result<void> estimable = CheckEstimable(*record); !estimable) {
        message(QStringLiteral("提示"), estimable.notice().text);
        return;
    }
    if (const Result<void> storable = CheckStorableTexts(*record); !storable) {
        message(QStringLiteral("提示"), storable.notice().text);
        return;
    }

    const auto existing = store_->findByName(name);
    if (!existing) {
        reportStoreFailure(existing.notice().text);
        return;
    }
    if (existing->count() >= 1) {
        message(QStringLiteral("提示"),
                name + QStringLiteral(" 已经存在，请设置《代码》数值进行分类"));
    } else if (const auto inserted = store_->insertRow(*record); !inserted) {
        reportStoreFailure(inserted.notice().text);
        return;
    }
    endProcess();
}

void frm_Varnob::updateFromFields() {
    // The lookup comes first: with no row of that name there is nothing to store, whatever the
    // fields hold, and the process ends as after every other "保存".
    const auto found = store_->findByName(Combo3[5]->currentText());
    if (!found) {
        reportStoreFailure(found.notice().text);
        return;
    }
    if (found->count() == 0) {
        message(QStringLiteral("我的软件"), QStringLiteral("没有要修改的数据！"));
        endProcess();
        return;
    }

    const QString name = ComposeModuleName(Combo3[2]->currentText(), Combo3[3]->currentText(),
                                           Combo3[1]->currentText(), Text4[5]->text());
    const ParameterField *unstorable = nullptr;
    const QHash<QString, QString> texts = parameterTexts();
    const auto record = RecordFromFieldTexts(texts, name, &unstorable);
    if (!record) {
        message(QStringLiteral("提示"),
                NotANumberMessage(*unstorable, texts.value(unstorable->control)));
        return;
    }
    if (const Result<void> estimable = CheckEstimable(*record); !estimable) {
        message(QStringLiteral("提示"), estimable.notice().text);
        return;
    }
    if (const Result<void> storable = CheckStorableTexts(*record); !storable) {
        message(QStringLiteral("提示"), storable.notice().text);
        return;
    }

    if (confirm(QStringLiteral("我的软件"), QStringLiteral("是否修改该数据？"))) {
        if (const auto updated = store_->updateRow(*found, *record); !updated) {
            reportStoreFailure(updated.notice().text);
            return;
        }
    }
    endProcess();
}

void frm_Varnob::deleteRow() {
    if (!store_)
        return;
    const auto found = store_->findByName(Combo3[5]->currentText());
    if (!found) {
        reportStoreFailure(found.notice().text);
        return;
    }
    if (found->count() == 0) {
        message(QStringLiteral("Led软件"), QStringLiteral("没有要删除的数据！"));
        return;
    }
    if (!confirm(QStringLiteral("Led软件"), QStringLiteral("是否删除该数据？")))
        return;
    if (const auto deleted = store_->deleteRow(*found); !deleted) {
        reportStoreFailure(deleted.notice().text);
        return;
    }
    endProcess();
}

void frm_Varnob::cancelEditing() {
    endProcess();
}
