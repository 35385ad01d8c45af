#pragma once

#include "EstimateForm.h"
#include "Refusal.h"

#include <QList>
#include <QString>
#include <optional>

// The card count rule: Int(a / b) + extra when round(a) mod round(b) is not 0, else Int(a / b).
// Both operands are first rounded half to even into 32 bits and the remainder takes the sign
// of the dividend; Int rounds toward minus infinity. So a total that is an exact multiple needs
// no extra card. std::nullopt when an operand lies outside 32 bits or the divisor rounds to 0.
std::optional<double> RoundUpQuotient(double dividend, double divisor, int extra = 1);

// What a sending card of one model drives, and how many modules down one receiving card takes.
struct CardModel {
    QString name;
    double pixelsAcrossLimit;
    double pixelsDownLimit;
    double pixelsPerSendingCard;
    // A fixed count (NOVA); otherwise the "卡高度模组" choice decides.
    std::optional<double> modulesDownPerReceivingCard;
};

// "LXY", "NOVA", "DPD", "KLT", in the order of the model picker.
const QList<CardModel> &CardModelTable();

// The model of exactly this name (case counts), or nullptr.
const CardModel *FindCardModel(const QString &name);

// The fields the card calculation reads, as the window holds them.
struct CardInputs {
    QString displayLength;    // Text2(0), m
    QString displayHeight;    // Text2(1), m
    QString pixelsAcross;     // Text2(6)
    QString pixelsDown;       // Text2(7)
    QString pixelTotal;       // Text2(8)
    QString modulesDown;      // Text2(10)
    QString cardModel;        // Combo6(0)
    QString cabinetsPerCard;  // Combo6(2), cabinets across per receiving card
    QString cardPixelsAcross; // Combo6(3), pixels across per receiving card
    QString cardModulesDown;  // Combo6(4), modules down per receiving card
    QString cabinetWidth;     // Text6(4), mm, optional
    QString cabinetHeight;    // Text6(5), mm, optional
};

CardInputs CardInputsFrom(const EstimateTexts &texts);

enum class CardPath {
    UnknownModel, // "请选卡型" in the sending-card field, nothing else counted
    Module,       // from pixels and modules
    Cabinet,      // from the cabinet size, when both cabinet sizes are given
};

// "计算" of the control-card panel. Each path writes only its own fields.
struct CardEstimate {
    // Any of the three pixel fields was empty: all three are set to "0" first.
    bool pixelFieldsReset = false;
    CardPath path = CardPath::Module;
    QString sendingCards;            // Text6(0): a count, or "请选卡型"
    QString receivingCardsAcross;    // Text6(1)
    QString receivingCardsDown;      // Text6(2)
    QString receivingCardsTotal;     // Text6(3)
    QString cabinetKinds;            // Combo6(1), cabinet path: "1", "2" or "4"
    std::optional<Notice> overLimit; // screen beyond the model's pixel limits
};

// Refuses a card width, card height, cabinet size or cabinets-per-card that reads 0 (typed 0
// or no number), a count beyond the 32-bit remainder range and a result that is not finite.
// An unknown card model is no refusal: it asks for a model. Negative sizes and counts (only a
// negative wanted size or a typed value gives them) follow the same rule and may give 0 or
// negative counts, which show the estimator what was typed rather than hiding it.
Result<CardEstimate> ControlCardEstimate(const CardInputs &inputs);

// The text shown in place of a sending-card count when the model is unknown.
QString CardModelHintText();
