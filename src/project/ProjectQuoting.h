#pragma once

#include "Project.h"
#include "ProjectEstimate.h"
#include "ProjectQuote.h"

// The project's rates: the price list's, with the project's own where it set them.
Result<QuoteRates> ProjectRates(const Project &project, const PriceList &prices);

// Prices every estimated screen with its count and sums them. A screen left out (its module gone
// and the table as it is now chosen) is named among the warnings; a screen whose press was
// refused refuses the quote, naming the screen, as the quote window refuses an unestimated one.
// `profile` is the seller's details and terms printed once for the project.
Result<ProjectQuote> QuoteProject(const Project &project, const QList<ReplayedScreen> &estimates,
                                  const PriceList &prices, const QuoteHeader &header,
                                  const QuoteProfile &profile = QuoteProfile());
