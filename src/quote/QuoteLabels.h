#pragma once

#include <QString>
#include <QStringList>

// The language a quote is written in for its customer. Figures, names of modules and the
// estimator's warnings are the same in both; only the document's own texts change.
enum class QuoteLanguage { Chinese, English };

// Every text the quote's documents print of their own, one table per language, so each output
// (PDF, print, workbook, CSV, text) reads the same words and no writer picks a language itself.
// Texts with %1 take a figure.
struct QuoteLabels {
    QString title;        // 报价单
    QString continued;    // the running head of a further page, %1 the quote's number
    QString customer;     // 客户
    QString project;      // 项目
    QString date;         // 日期
    QString number;       // 报价编号
    QString labelColon;   // between a label and its text: "：" or ": "
    QString listJoin;     // between names in a list: "、" or ", "
    QString screenPart;   // 屏体参数
    QString note;         // 注意
    QString pageOf;       // %1 of %2 pages
    QString page;         // page %1
    QStringList columns;  // 序号 … 备注, in the document's order
    QString subtotal;     // 小计
    QString markup;       // 利润, %1 the rate
    QString tax;          // 税金, %1 the rate
    QString total;        // 合计（元）
    QString totalWeight;  // 总重量（公斤）
    QString inWords;      // 合计金额（大写）
    QString leftOut;      // before the names 合计 leaves out
    QStringList seller;   // 公司名称, 地址, 电话, 联系人, 开户行, 账号
    QString taxLabel;     // 含税说明
    QString taxIncluded;  // %1 the rate
    QString taxExcluded;  // 以上报价不含税
    QString validity;     // 报价有效期
    QString validUntil;   // %1 days, %2 the last day
    QString validDays;    // %1 days
    QString dateFormat;   // the last day's format, for QDate::toString
    QStringList terms;    // 付款方式, 交货期, 质保期, 备注
    QString sellerSeal;   // 报价单位（盖章）：
    QString customerSeal; // 客户确认（签字/盖章）：
    QString sealDate;     // the date line under a seal
    QString footnote;     // how amounts are reckoned, %1 the spare rate
    QString markupRate;   // 利润率(%) beside the workbook's rate
    QString taxRate;      // 税率(%)
    QString spareRate;    // 备件率
    // The line items: names, details and units in QuoteItem order.
    QStringList items;
    QString edgingDetail;  // 包边面积
    QString displayDetail; // 显示面积
    QStringList units;
    QString notComputed;  // a card count the last card step did not compute
    QString askCardModel; // no card model chosen
    // The screen summary: labels in the order the quote lists them, and units.
    QStringList summary; // 模组 … 线截面
    QString millimetres, metres, squareMetres, pixels, modules, kilowatts, amperes,
        squareMillimetres;
};

const QuoteLabels &LabelsOf(QuoteLanguage language);
