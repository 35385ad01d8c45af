/*
 * Works out how many sending and receiving control cards a screen needs, plus the number of
 * cabinet kinds when cabinet sizes are given. controlCardEstimate first sets all three pixel
 * fields to "0" when any is empty. It then takes the cabinet path when both cabinet sizes are
 * filled, and the module path otherwise; the module path needs a card model from CardModelTable.
 * Every division goes through checks that refuse an operand and name its field.
 * ControlCardEstimate runs the whole estimate under RunRefusable. Counts are read back from their
 * shown text, so the total multiplies the numbers the window displays.
 */
#include "Cards.h"

#include "FormatNumber.h"
#include "ParseNumber.h"
#include "Rounding.h"
#include "Units.h"

#include <cmath>

namespace {

// NOVA adds a second sending card when either limit is passed and says so with one message;
// the other models count a second card only when both are passed and name the direction.
const QString &novaName() {
    static const QString name = QStringLiteral("NOVA");
    return name;
}

Notice limitNotice(const char16_t *title, const char16_t *text) {
    return Notice{QString::fromUtf16(title), QString::fromUtf16(text), true};
}

// The remainder keeps the sign of the dividend, as C++ % does: remainderOf(-7, 2) is -1. Callers
// only compare it with 0.
double remainderOf(qint32 dividend, qint32 divisor) {
    // In 64 bits, so the one quotient that overflows 32 bits (-2147483648 / -1) cannot trap.
    return double(qint64(dividend) % qint64(divisor));
}

// The card count rule with its operands checked first, so a refusal names the field at fault.
double cardCount(double dividend, const QString &dividendLabel, double divisor,
                 const QString &divisorLabel, int extra) {
    // The two checks are called only for their refusals; their return values are not used here.
    RemainderOperand(dividend, dividendLabel);
    RemainderDivisor(divisor, divisorLabel);
    // Worked case with 1400000 total pixels and 1310720 per sending card: Int(1.068) is 1 and the
    // remainder is not 0, so with extra 1 the count is 2. With NOVA's 1368064 per card and extra
    // 2, the count is 3.
    return *RoundUpQuotient(dividend, divisor, extra);
}

// A whole count of cards or cabinets from a length and the size that covers it: one more when
// the size does not fit a whole number of times, and the direction then has a second kind.
struct CabinetRun {
    double count;
    int kinds;
};

// The remainder test uses the 32-bit values the checks return, while the count uses the unrounded
// millimetres. Worked case with a 640 mm cabinet: 5000 mm leaves 520, giving 8 cabinets of 2
// kinds. 5120 mm divides exactly, giving 8 cabinets of 1 kind.
CabinetRun cabinetsAlong(double lengthMm, const QString &lengthLabel, double cabinetMm,
                         const QString &cabinetLabel) {
    const qint32 length = RemainderOperand(lengthMm, lengthLabel);
    const qint32 cabinet = RemainderDivisor(cabinetMm, cabinetLabel);
    if (remainderOf(length, cabinet) != 0)
        return {IntegerPart(lengthMm / cabinetMm) + 1, 2};
    return {lengthMm / cabinetMm, 1};
}

// The receiving-card counts across and down as their fields read back, for the total.
struct ReceivingCards {
    double across = 0;
    double down = 0;
};

ReceivingCards modulePath(const CardInputs &in, const CardModel &model, CardEstimate &out) {
    const double pixelsAcross = ParseNumber(in.pixelsAcross);
    const double pixelsDown = ParseNumber(in.pixelsDown);
    const double pixelTotal = ParseNumber(in.pixelTotal);
    const bool tooWide = pixelsAcross > model.pixelsAcrossLimit;
    const bool tooHigh = pixelsDown > model.pixelsDownLimit;

    // extra is what RoundUpQuotient adds when the total pixels do not divide evenly by the model's
    // capacity. A value of 2 counts a second sending card on top of the partial one.
    int extra = 1;
    if (model.name == novaName()) {
        if (tooWide || tooHigh) {
            extra = 2;
            out.overLimit = limitNotice(u"提示", u"请酌情选择控制发送卡");
        }
    } else if (tooWide && tooHigh) {
        extra = 2;
        out.overLimit = limitNotice(u"提示003", u"请酌情选择控制发送卡-003");
    } else if (tooWide) {
        out.overLimit = limitNotice(u"提示001", u"请酌情选择控制发送卡--001");
    } else if (tooHigh) {
        out.overLimit = limitNotice(u"提示002", u"请酌情选择控制发送卡--002");
    }
    const QString sendingLabel = QStringLiteral("发送卡数量");
    out.sendingCards = ShowNumber(cardCount(pixelTotal, QStringLiteral("整屏点数"),
                                            model.pixelsPerSendingCard, sendingLabel, extra),
                                  sendingLabel);

    const QString acrossLabel = QStringLiteral("接收卡宽度");
    // ShowNumberRead gives both the shown text and the value read back from it. The value feeds
    // the receiving-card total.
    const ShownNumber cardsAcross =
        ShowNumberRead(cardCount(pixelsAcross, QStringLiteral("长度点数"),
                                 ParseNumber(in.cardPixelsAcross), QStringLiteral("卡宽度控点"), 1),
                       acrossLabel);
    out.receivingCardsAcross = cardsAcross.text;
    // NOVA fixes the modules down per card; other models take the "卡高度模组" picker text. Worked case
    // with 20 modules down and 8 per card: Int(2.5) is 2, the remainder is 4, so 3 cards down.
    const double modulesPerCard = model.modulesDownPerReceivingCard
                                      ? *model.modulesDownPerReceivingCard
                                      : ParseNumber(in.cardModulesDown);
    const QString downLabel = QStringLiteral("接收卡高度");
    const ShownNumber cardsDown =
        ShowNumberRead(cardCount(ParseNumber(in.modulesDown), QStringLiteral("高度模组"),
                                 modulesPerCard, QStringLiteral("卡高度模组"), 1),
                       downLabel);
    out.receivingCardsDown = cardsDown.text;
    return {cardsAcross.value, cardsDown.value};
}

// This path writes neither the sending-card field nor a limit notice; only the receiving counts
// and the cabinet kinds change.
ReceivingCards cabinetPath(const CardInputs &in, CardEstimate &out) {
    const double displayLengthMm = ParseNumber(in.displayLength) * millimetresPerMetre;
    const double cabinetWidth = ParseNumber(in.cabinetWidth);
    const double cabinetsPerCard = ParseNumber(in.cabinetsPerCard);
    const QString acrossLabel = QStringLiteral("接收卡宽度");

    const CabinetRun across = cabinetsAlong(displayLengthMm, QStringLiteral("显示长度"),
                                            cabinetWidth, QStringLiteral("箱体宽度"));
    // Checked here because this quotient does not go through cardCount. The refusal names "接收卡类"
    // rather than letting the division give an infinite count.
    if (cabinetsPerCard == 0)
        refuse::ZeroDivisor(QStringLiteral("接收卡类"));
    // Shared cards may leave a half card: that still takes a whole one.
    ShownNumber cardsAcross = ShowNumberRead(across.count / cabinetsPerCard, acrossLabel);
    // The test runs on the read-back value. Worked case: 8 cabinets across at 3 per card shows
    // 2.67, which is not whole, so it becomes 3.
    if (cardsAcross.value != IntegerPart(cardsAcross.value))
        cardsAcross = ShowNumberRead(IntegerPart(cardsAcross.value) + 1, acrossLabel);
    out.receivingCardsAcross = cardsAcross.text;

    // One card per cabinet down; the height is not shared.
    const CabinetRun down = cabinetsAlong(ParseNumber(in.displayHeight) * millimetresPerMetre,
                                          QStringLiteral("显示高度"), ParseNumber(in.cabinetHeight),
                                          QStringLiteral("箱体高度"));
    const ShownNumber cardsDown = ShowNumberRead(down.count, QStringLiteral("接收卡高度"));
    out.receivingCardsDown = cardsDown.text;
    // Each direction gives 1 or 2 kinds, so the product is 1, 2 or 4. Leftover cabinets both
    // across and down give 4.
    out.cabinetKinds = QString::number(across.kinds * down.kinds);
    return {cardsAcross.value, cardsDown.value};
}

CardEstimate controlCardEstimate(const CardInputs &original) {
    CardEstimate out;
    // The reset works on a copy, so the caller's inputs keep their empty texts. pixelFieldsReset
    // tells the window to write the zeros back.
    CardInputs in = original;
    if (in.pixelsAcross.isEmpty() || in.pixelsDown.isEmpty() || in.pixelTotal.isEmpty()) {
        out.pixelFieldsReset = true;
        in.pixelsAcross = in.pixelsDown = in.pixelTotal = QStringLiteral("0");
    }

    ReceivingCards cards;
    // The model is only looked up here, so the cabinet path runs even when the model name is
    // unknown.
    if (in.cabinetWidth.isEmpty() || in.cabinetHeight.isEmpty()) {
        const CardModel *model = FindCardModel(in.cardModel);
        if (!model) {
            // This return leaves the receiving fields and the total unwritten.
            out.path = CardPath::UnknownModel;
            out.sendingCards = CardModelHintText();
            return out;
        }
        out.path = CardPath::Module;
        cards = modulePath(in, *model, out);
    } else {
        out.path = CardPath::Cabinet;
        cards = cabinetPath(in, out);
    }
    // Worked case: 3 across times 3 down shows "9". Both factors are the values read back from
    // their shown texts.
    out.receivingCardsTotal = ShowNumber(cards.across * cards.down, QStringLiteral("接收卡共计"));
    return out;
}

} // namespace

std::optional<double> RoundUpQuotient(double dividend, double divisor, int extra) {
    const std::optional<qint32> wholeDividend = RoundToInt32(dividend);
    const std::optional<qint32> wholeDivisor = RoundToInt32(divisor);
    if (!wholeDividend || !wholeDivisor || *wholeDivisor == 0)
        return std::nullopt;
    // The quotient comes from the unrounded doubles and the remainder from the rounded whole
    // numbers.
    const double quotient = IntegerPart(dividend / divisor);
    return remainderOf(*wholeDividend, *wholeDivisor) != 0 ? quotient + extra : quotient;
}

const QList<CardModel> &CardModelTable() {
    // Built once on first use. FindCardModel returns pointers into this static list. NOVA takes
    // its name from novaName, so the comparison in modulePath matches this entry.
    static const QList<CardModel> models{
        {QStringLiteral("LXY"), 2048, 1280, 1310720, std::nullopt},
        {novaName(), 2048, 1200, 1368064, 8.0},
        {QStringLiteral("DPD"), 2048, 1280, 1310720, std::nullopt},
        {QStringLiteral("KLT"), 2048, 1280, 1310720, std::nullopt},
    };
    return models;
}

const CardModel *FindCardModel(const QString &name) {
    for (const CardModel &model : CardModelTable()) {
        if (model.name == name)
            return &model;
    }
    return nullptr;
}

CardInputs CardInputsFrom(const EstimateTexts &texts) {
    using F = EstimateField;
    // Positional initialisation: the order of these fields must follow the member order of
    // CardInputs.
    return CardInputs{
        texts[F::displayLength],   texts[F::displayHeight],   texts[F::pixelsAcross],
        texts[F::pixelsDown],      texts[F::pixelTotal],      texts[F::modulesDown],
        texts[F::cardModel],       texts[F::cabinetsPerCard], texts[F::cardPixelsAcross],
        texts[F::cardModulesDown], texts[F::cabinetWidth],    texts[F::cabinetHeight]};
}

Result<CardEstimate> ControlCardEstimate(const CardInputs &inputs) {
    return RunRefusable([&] { return controlCardEstimate(inputs); });
}

QString CardModelHintText() {
    return QStringLiteral("请选卡型");
}
