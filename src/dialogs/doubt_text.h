// SPDX-License-Identifier: GPL-3.0-or-later
//
// The entry dialog's question before it saves a fill-up whose values look
// like a typo (viewmodel/plausibility.h): which value, and why.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "viewmodel/plausibility.h"

namespace fillora {

// One line per doubt (and per line of `more`), then the question whether to
// save all the same.
QString DoubtQuestion(const FillUpRecord& candidate, const std::vector<Doubt>& doubts,
                      const QStringList& more = {});

}  // namespace fillora
