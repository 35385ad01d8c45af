#pragma once

// A project: several screens of one job, kept in one file (.ledproj) and quoted together. The
// file keeps what the estimator typed, never the results: every screen is estimated again when
// the project opens, so a project and the estimate window cannot disagree. Each screen also
// keeps its module row as it was when last estimated, so a row that another desk changed or
// deleted since can be shown and, if the estimator wants, still used.

#include "EstimateRequest.h"
#include "ModuleRecord.h"
#include "PriceList.h"

#include <QList>
#include <QString>
#include <optional>

struct ProjectHeader {
    QString customer; // 客户
    QString project;  // 项目
    QString number;   // 报价编号
    QString date;     // 日期, as typed
    QString note;     // 备注
};

struct ProjectScreen {
    QString name;     // 主屏, 左侧条屏, ...
    qint64 count = 1; // how many identical screens
    EstimateRequest inputs;
    QString steelKilograms; // 钢结构 for one screen, as typed; empty is none
    ModuleRecord module;    // the module row when the screen was last estimated
};

// The quote's rates as the estimator typed them for this project; none means the price list's.
struct RateOverrides {
    std::optional<QString> spareRate;
    std::optional<QString> markupRate;
    std::optional<QString> taxRate;

    friend bool operator==(const RateOverrides &, const RateOverrides &) = default;
};

struct Project {
    ProjectHeader header;
    QList<ProjectScreen> screens;
    RateOverrides rates;
    // The prices and rates the project was last quoted with; none before its first quote.
    std::optional<PriceList> quotedWith;
};

// The most identical screens one entry may stand for: their quantities stay well inside the
// quote's range.
inline constexpr qint64 maxScreenCount = 9999;
// The longest name of a screen, in characters.
inline constexpr int maxScreenNameLength = 64;

// A screen's name as it is kept: line breaks become spaces (the name stands on one line of the
// list and the quote), quotes and everything else stay. Refuses an empty name and one longer
// than maxScreenNameLength.
Result<QString> ScreenNameFromText(const QString &text);

// A count as typed: a whole number from 1 to maxScreenCount.
Result<qint64> ScreenCountFromText(const QString &text);
