/*
 * Edits the seller profile stored in the user's folder. The constructor loads it, copies each text
 * member into the line edit named in textFields, and puts the validity in its own field.
 * typedProfile reads the fields back the same way, and save writes the result with SaveBytes only
 * when the validity parses. The logo is handled apart: chooseLogo converts the picked image to
 * PNG, writes it to the user's logo path at once, and keeps that path in logoPng_, which the
 * profile then carries.
 */
#include "QuoteProfileDialog.h"

#include "AppSettings.h"
#include "Prompts.h"
#include "QuoteControls.h"
#include "SafeSave.h"
#include "Twips.h"
#include "UserPlaces.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Pairs a control name with the QuoteProfile member it shows, so loading and reading walk one
// table and cannot disagree.
struct ProfileField {
    const char *control;
    QString QuoteProfile::*member;
};
// Text1(6) is absent here because it holds a number; it is handled through validityField.
constexpr ProfileField textFields[] = {
    {"Text1(0)", &QuoteProfile::companyName},  {"Text1(1)", &QuoteProfile::address},
    {"Text1(2)", &QuoteProfile::phone},        {"Text1(3)", &QuoteProfile::contact},
    {"Text1(4)", &QuoteProfile::bank},         {"Text1(5)", &QuoteProfile::account},
    {"Text1(7)", &QuoteProfile::paymentTerms}, {"Text1(8)", &QuoteProfile::deliveryTime},
    {"Text1(9)", &QuoteProfile::warranty},     {"Text1(10)", &QuoteProfile::remarks},
};
constexpr const char *validityField = "Text1(6)";

// A logo is shown in a header 40 mm wide: 600 pixels keep it sharp in print.
constexpr int logoWidth = 600;

} // namespace

QuoteProfileDialog::QuoteProfileDialog(const UiContext &context, QWidget *parent)
    : QDialog(parent), context_(context) {
    const auto stored = LoadQuoteProfile(CurrentUserPlaces().quoteProfile());
    if (!stored)
        context_.prompts.show(this, {context_.settings.messageTitle(), stored.notice().text});
    // A profile that cannot be read falls back to an empty one after the prompt, so the dialog
    // still opens.
    const QuoteProfile profile = stored ? *stored : QuoteProfile();
    logoPng_ = profile.logoPng;
    setWindowTitle(QStringLiteral("卖方信息"));
    setModal(true);
    controls_ = CreateControls(this, QuoteProfileDialogTable().controls);
    resize(ClientSizeForOuter(quoteProfileDialogOuter, QuoteProfileDialogTable().borderTwips));
    for (const ProfileField &field : textFields)
        controls_.get<QLineEdit>(QString::fromUtf8(field.control))->setText(profile.*field.member);
    controls_.get<QLineEdit>(QString::fromUtf8(validityField))
        ->setText(QString::number(profile.validityDays));
    showLogoName();
    const auto button = [this](const char *name) {
        return controls_.get<QPushButton>(QString::fromUtf8(name));
    };
    connect(button("Command1"), &QPushButton::clicked, this, &QuoteProfileDialog::chooseLogo);
    connect(button("Command2"), &QPushButton::clicked, this, [this] {
        // Clearing the logo empties only logoPng_; a PNG file already written is not removed.
        logoPng_.clear();
        showLogoName();
    });
    connect(button("Command3"), &QPushButton::clicked, this, &QuoteProfileDialog::save);
    connect(button("Command4"), &QPushButton::clicked, this, &QDialog::reject);
}

Result<QuoteProfile> QuoteProfileDialog::typedProfile() const {
    QuoteProfile profile;
    // Text members are stored trimmed.
    for (const ProfileField &field : textFields)
        profile.*field.member =
            controls_.get<QLineEdit>(QString::fromUtf8(field.control))->text().trimmed();
    bool ok = false;
    const QString days = controls_.get<QLineEdit>(QString::fromUtf8(validityField))->text();
    // The days are read from the trimmed text: " 30 " gives 30, while "30天", "0" or "4000" lead to
    // the notice.
    profile.validityDays = days.trimmed().toInt(&ok);
    if (!ok || profile.validityDays < 1 || profile.validityDays > 3650)
        return NoticeText(
            QStringLiteral("报价有效期“%1”不对：要 1 到 3650 之间的整天数。").arg(days.trimmed()));
    // The logo comes from logoPng_, not from a field.
    profile.logoPng = logoPng_;
    return profile;
}

void QuoteProfileDialog::save() {
    const auto profile = typedProfile();
    // A failed typedProfile passes its notice on as the save result, so one prompt covers both
    // failures.
    Result<void> saved =
        profile ? SaveBytes(CurrentUserPlaces().quoteProfile(), QuoteProfileBytes(*profile))
                : profile.notice();
    if (!saved) {
        context_.prompts.show(this, {context_.settings.messageTitle(), saved.notice().text});
        return;
    }
    accept();
}

void QuoteProfileDialog::chooseLogo() {
    const QString chosen =
        QFileDialog::getOpenFileName(this, QStringLiteral("选择公司标志"), QString(),
                                     QStringLiteral("图片 (*.png *.jpg *.jpeg *.svg)"));
    // A cancelled file dialog changes nothing.
    if (chosen.isEmpty())
        return;
    QImageReader reader(chosen);
    // A drawing has no pixels of its own: it is drawn once at the width the page needs.
    if (reader.format() == "svg" && reader.size().width() > 0)
        reader.setScaledSize(reader.size().scaled(logoWidth, logoWidth, Qt::KeepAspectRatio));
    // For example, an SVG sized 200 by 100 is drawn at 600 by 300; raster formats are read at
    // their own size.
    const QImage image = reader.read();
    if (image.isNull()) {
        context_.prompts.show(this, {context_.settings.messageTitle(),
                                     QStringLiteral("「%1」不是能读的图片：%2")
                                         .arg(QFileInfo(chosen).fileName(), reader.errorString())});
        return;
    }
    // The image is re-encoded as PNG in memory before anything is written.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString target = CurrentUserPlaces().quoteLogo();
    // The logo file is written now, before the profile is saved; if writing fails, logoPng_ keeps
    // its earlier value.
    if (const auto saved = SaveBytes(target, png); !saved) {
        context_.prompts.show(this, {context_.settings.messageTitle(), saved.notice().text});
        return;
    }
    // logoPng_ holds the path of the written file, not its bytes; showLogoName shows only the file
    // name.
    logoPng_ = target;
    showLogoName();
}

void QuoteProfileDialog::showLogoName() {
    // Shows （无） when no logo path is set.
    controls_.get<QLabel>(QStringLiteral("Label2"))
        ->setText(logoPng_.isEmpty() ? QStringLiteral("（无）") : QFileInfo(logoPng_).fileName());
}
