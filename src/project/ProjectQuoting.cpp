/*
 * Turns a project's replayed screens into one combined quote. ProjectRates settles the rates once
 * for the whole project. QuoteProject then prices each estimated screen with BuildQuote, using
 * those rates and the screen's count. It passes the sections and the names of screens left out to
 * CombineQuotes, and any refusal along the way refuses the whole quote.
 */
#include "ProjectQuoting.h"

Result<QuoteRates> ProjectRates(const Project &project, const PriceList &prices) {
    QuoteRates rates = RatesOf(prices);
    // The members are references, so assigning through rate writes straight into rates above; an
    // unset override keeps the price list's value.
    const struct {
        const std::optional<QString> &typed;
        BasisPoints &rate;
        QString what;
    } overrides[] = {
        {project.rates.spareRate, rates.spareRate, QStringLiteral("备件率")},
        {project.rates.markupRate, rates.markupRate, QStringLiteral("利润率")},
        {project.rates.taxRate, rates.taxRate, QStringLiteral("税率")},
    };
    for (const auto &override : overrides) {
        if (!override.typed)
            continue;
        // The first typed rate that does not read stops the loop and refuses, naming which rate it
        // was.
        const auto read = RateFromField(*override.typed, override.what);
        if (!read)
            return read.notice();
        override.rate = *read;
    }
    return rates;
}

Result<ProjectQuote> QuoteProject(const Project &project, const QList<ReplayedScreen> &estimates,
                                  const PriceList &prices, const QuoteHeader &header,
                                  const QuoteProfile &profile) {
    const auto rates = ProjectRates(project, prices);
    if (!rates)
        return rates.notice();
    QList<QuoteSection> sections;
    QStringList leftOut;
    // Estimates are matched to screens by index; when the lists differ in length, only the shorter
    // count is priced.
    for (int i = 0; i < project.screens.size() && i < estimates.size(); ++i) {
        const ProjectScreen &screen = project.screens[i];
        const ReplayedScreen &estimate = estimates[i];
        if (estimate.leftOut) {
            leftOut << screen.name;
            continue;
        }
        if (estimate.result.failed())
            return NoticeText(QStringLiteral("「%1」不能报价：%2")
                                  .arg(screen.name, estimate.result.finished.notice().text));
        QuoteRequest request;
        request.texts = estimate.result.texts.byControl();
        request.module = estimate.module;
        request.prices = prices;
        request.rates = *rates;
        request.steelKilograms = screen.steelKilograms;
        request.header = header;
        request.count = screen.count;
        request.profile = profile;
        auto quote = BuildQuote(request);
        if (!quote)
            return NoticeText(QStringLiteral("「%1」：%2").arg(screen.name, quote.notice().text));
        // A screen priced with its kept row after its module left the table gets the gone text as
        // its first warning.
        if (estimate.moduleGone)
            quote->warnings.prepend(ModuleGoneText());
        sections.append(QuoteSection{screen.name, screen.count, std::move(*quote)});
    }
    auto combined = CombineQuotes(header, *rates, std::move(sections), leftOut);
    if (!combined)
        return combined.notice();
    // The profile is set on the whole quote after combining, so it appears once for the project.
    combined->whole.profile = profile;
    return combined;
}
