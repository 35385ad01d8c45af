#pragma once

#include "ControlTable.h"
#include "QuoteProfile.h"
#include "UiContext.h"

#include <QDialog>

// 卖方信息: the seller's details and terms that every quote of this user carries, kept in the
// user's own folder. A chosen logo (PNG, JPEG or SVG) is turned into a PNG once, here, so the
// documents only ever read a PNG.
class QuoteProfileDialog : public QDialog {
    Q_OBJECT

public:
    // Shows the stored profile (an empty one, told, when the stored one cannot be read).
    explicit QuoteProfileDialog(const UiContext &context, QWidget *parent = nullptr);

    // The profile as typed; a Notice for a validity that is no whole number of days.
    Result<QuoteProfile> typedProfile() const;
    // Stores the typed profile and closes; tells what went wrong otherwise.
    void save();

private:
    void chooseLogo();
    void showLogoName();

    UiContext context_;
    QString logoPng_;
    WindowControls controls_;
};
