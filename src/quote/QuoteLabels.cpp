/*
 * Builds the two label tables, Chinese and English, and hands out one of them by language. Callers
 * index the lists inside by position. Columns follow the document column constants, seller and
 * terms follow the order SellerEntries and TermEntries read, and items and units follow QuoteItem.
 * So every list must keep the same length and order in both tables. Each table is made once and
 * shared for the program's life.
 */
#include "QuoteLabels.h"

namespace {

// The Chinese labels use full-width punctuation, so labelColon and listJoin carry no spaces.
QuoteLabels chinese() {
    QuoteLabels l;
    l.title = QStringLiteral("报价单");
    // %1 takes the quote's number in the running head of each page after the first.
    l.continued = QStringLiteral("报价单 %1（续）");
    l.customer = QStringLiteral("客户");
    l.project = QStringLiteral("项目");
    l.date = QStringLiteral("日期");
    l.number = QStringLiteral("报价编号");
    l.labelColon = QStringLiteral("：");
    l.listJoin = QStringLiteral("、");
    l.screenPart = QStringLiteral("屏体参数");
    l.note = QStringLiteral("注意");
    l.pageOf = QStringLiteral("第 %1 页 共 %2 页");
    l.page = QStringLiteral("第 %1 页");
    // Ten titles: 序号, then the quote's own columns, then 备注. documentShippedColumn through
    // documentNoteColumn index into this list, so inserting a title shifts them all.
    l.columns = {QStringLiteral("序号"),     QStringLiteral("项目"),     QStringLiteral("规格"),
                 QStringLiteral("理论数量"), QStringLiteral("备件"),     QStringLiteral("发货数量"),
                 QStringLiteral("单位"),     QStringLiteral("单价(元)"), QStringLiteral("金额(元)"),
                 QStringLiteral("备注")};
    l.subtotal = QStringLiteral("小计");
    // QString::arg replaces only %1, so the second % stays as the percent sign after the rate.
    l.markup = QStringLiteral("利润（%1%）");
    l.tax = QStringLiteral("税金（%1%）");
    l.total = QStringLiteral("合计（元）");
    l.totalWeight = QStringLiteral("总重量（公斤）");
    l.inWords = QStringLiteral("合计金额（大写）");
    l.leftOut = QStringLiteral("不含未定价项目：");
    // Read by position: SellerEntries pairs index 0 with companyName and so on up to index 5 with
    // account.
    l.seller = {QStringLiteral("公司名称"), QStringLiteral("地址"),   QStringLiteral("电话"),
                QStringLiteral("联系人"),   QStringLiteral("开户行"), QStringLiteral("账号")};
    l.taxLabel = QStringLiteral("含税说明");
    l.taxIncluded = QStringLiteral("以上报价含 %1% 增值税");
    l.taxExcluded = QStringLiteral("以上报价不含税");
    l.validity = QStringLiteral("报价有效期");
    // TermEntries fills %1 with the validity days and %2 with ValidUntil written in dateFormat.
    // validDays is used instead when the quote's date does not parse.
    l.validUntil = QStringLiteral("%1 天，至 %2");
    l.validDays = QStringLiteral("%1 天");
    l.dateFormat = QStringLiteral("yyyy年M月d日");
    // Indexes 0 to 3 pair with paymentTerms, deliveryTime, warranty and remarks in TermEntries.
    l.terms = {QStringLiteral("付款方式"), QStringLiteral("交货期"), QStringLiteral("质保期"),
               QStringLiteral("备注")};
    l.sellerSeal = QStringLiteral("报价单位（盖章）：");
    l.customerSeal = QStringLiteral("客户确认（签字/盖章）：");
    // The gaps leave room to write the year, month and day by hand.
    l.sealDate = QStringLiteral("日期：        年      月      日");
    l.footnote = QStringLiteral("备件率 %1%；金额按发货数量 × 单价，四舍五入到分。");
    l.markupRate = QStringLiteral("利润率(%)");
    l.taxRate = QStringLiteral("税率(%)");
    l.spareRate = QStringLiteral("备件率");
    // Eight names, one per QuoteItem in declaration order; for example, index 2 is ReceivingCards.
    // The units below follow the same order, which is why 张 appears twice, once for receiving
    // cards and once for sending cards.
    l.items = {QStringLiteral("单元模组"), QStringLiteral("电源"), QStringLiteral("接收卡"),
               QStringLiteral("发送卡"),   QStringLiteral("包边"), QStringLiteral("钢结构"),
               QStringLiteral("安装"),     QStringLiteral("运输")};
    l.edgingDetail = QStringLiteral("包边面积");
    l.displayDetail = QStringLiteral("显示面积");
    l.units = {QStringLiteral("块"),   QStringLiteral("个"),   QStringLiteral("张"),
               QStringLiteral("张"),   QStringLiteral("平米"), QStringLiteral("公斤"),
               QStringLiteral("平米"), QStringLiteral("项")};
    l.notComputed = QStringLiteral("未计算");
    l.askCardModel = QStringLiteral("请选卡型");
    // Eleven labels for the screen summary, from the module to the cable section, in the order the
    // quote lists them.
    l.summary = {QStringLiteral("模组"),     QStringLiteral("点间距"),   QStringLiteral("可视距离"),
                 QStringLiteral("显示尺寸"), QStringLiteral("整屏尺寸"), QStringLiteral("显示面积"),
                 QStringLiteral("分辨率"),   QStringLiteral("模组排列"), QStringLiteral("总功率"),
                 QStringLiteral("总电流"),   QStringLiteral("线截面")};
    l.millimetres = QStringLiteral("mm");
    l.metres = QStringLiteral("米");
    l.squareMetres = QStringLiteral("平米");
    l.pixels = QStringLiteral("点");
    l.modules = QStringLiteral("块");
    l.kilowatts = QStringLiteral("千瓦");
    l.amperes = QStringLiteral("安");
    l.squareMillimetres = QStringLiteral("平方");
    return l;
}

QuoteLabels english() {
    QuoteLabels l;
    l.title = QStringLiteral("Quotation");
    l.continued = QStringLiteral("Quotation %1 (continued)");
    l.customer = QStringLiteral("Customer");
    l.project = QStringLiteral("Project");
    l.date = QStringLiteral("Date");
    l.number = QStringLiteral("Quotation No.");
    // A half-width colon needs the trailing space that the Chinese full-width one does not.
    l.labelColon = QStringLiteral(": ");
    l.listJoin = QStringLiteral(", ");
    l.screenPart = QStringLiteral("Screen");
    l.note = QStringLiteral("Note");
    l.pageOf = QStringLiteral("Page %1 of %2");
    l.page = QStringLiteral("Page %1");
    l.columns = {QStringLiteral("No."),    QStringLiteral("Item"),       QStringLiteral("Type"),
                 QStringLiteral("Qty"),    QStringLiteral("Spare"),      QStringLiteral("Shipped"),
                 QStringLiteral("Unit"),   QStringLiteral("Unit price"), QStringLiteral("Amount"),
                 QStringLiteral("Remarks")};
    l.subtotal = QStringLiteral("Subtotal");
    l.markup = QStringLiteral("Markup (%1%)");
    l.tax = QStringLiteral("Tax (%1%)");
    l.total = QStringLiteral("Total (RMB)");
    l.totalWeight = QStringLiteral("Total weight (kg)");
    l.inWords = QStringLiteral("Amount in words");
    l.leftOut = QStringLiteral("Excludes unpriced: ");
    l.seller = {QStringLiteral("Company"), QStringLiteral("Address"), QStringLiteral("Phone"),
                QStringLiteral("Contact"), QStringLiteral("Bank"),    QStringLiteral("Account")};
    l.taxLabel = QStringLiteral("Tax");
    l.taxIncluded = QStringLiteral("Prices include %1% VAT");
    l.taxExcluded = QStringLiteral("Prices exclude tax");
    l.validity = QStringLiteral("Valid for");
    l.validUntil = QStringLiteral("%1 days, until %2");
    l.validDays = QStringLiteral("%1 days");
    // MMMM spells out the month name, so the last day reads as day, month name and year.
    l.dateFormat = QStringLiteral("d MMMM yyyy");
    l.terms = {QStringLiteral("Payment terms"), QStringLiteral("Delivery time"),
               QStringLiteral("Warranty"), QStringLiteral("Remarks")};
    l.sellerSeal = QStringLiteral("Seller (seal): ");
    l.customerSeal = QStringLiteral("Customer (signature/seal): ");
    // A single rule replaces the Chinese gaps for year, month and day.
    l.sealDate = QStringLiteral("Date: ____________________");
    l.footnote = QStringLiteral(
        "Spares %1%; each amount is quantity shipped × unit price, rounded to the cent.");
    l.markupRate = QStringLiteral("Markup (%)");
    l.taxRate = QStringLiteral("Tax rate (%)");
    l.spareRate = QStringLiteral("Spares");
    l.items = {QStringLiteral("LED module"),     QStringLiteral("Power supply"),
               QStringLiteral("Receiving card"), QStringLiteral("Sending card"),
               QStringLiteral("Edging"),         QStringLiteral("Steel frame"),
               QStringLiteral("Installation"),   QStringLiteral("Transport")};
    l.edgingDetail = QStringLiteral("Edging area");
    l.displayDetail = QStringLiteral("Display area");
    // Modules, supplies and both card kinds all read pcs, while edging and installation are priced
    // by area.
    l.units = {QStringLiteral("pcs"), QStringLiteral("pcs"), QStringLiteral("pcs"),
               QStringLiteral("pcs"), QStringLiteral("m²"),  QStringLiteral("kg"),
               QStringLiteral("m²"),  QStringLiteral("lot")};
    l.notComputed = QStringLiteral("Not computed");
    l.askCardModel = QStringLiteral("Choose card");
    l.summary = {QStringLiteral("Module"),           QStringLiteral("Pixel pitch"),
                 QStringLiteral("Viewing distance"), QStringLiteral("Display size"),
                 QStringLiteral("Overall size"),     QStringLiteral("Display area"),
                 QStringLiteral("Resolution"),       QStringLiteral("Modules"),
                 QStringLiteral("Total power"),      QStringLiteral("Total current"),
                 QStringLiteral("Cable section")};
    l.millimetres = QStringLiteral("mm");
    l.metres = QStringLiteral("m");
    l.squareMetres = QStringLiteral("m²");
    l.pixels = QStringLiteral("pixels");
    l.modules = QStringLiteral("modules");
    l.kilowatts = QStringLiteral("kW");
    l.amperes = QStringLiteral("A");
    l.squareMillimetres = QStringLiteral("mm²");
    return l;
}

} // namespace

// The two tables are function-local statics, built on the first call and kept for the program's
// life, so the returned references never dangle. C++ runs each initialization once, even when
// threads make the first call together.
const QuoteLabels &LabelsOf(QuoteLanguage language) {
    static const QuoteLabels zh = chinese();
    static const QuoteLabels en = english();
    // Any language other than English gets the Chinese table.
    return language == QuoteLanguage::English ? en : zh;
}
