// SPDX-License-Identifier: GPL-3.0-or-later
//
// The list's cells are made as QStrings straight from the rows: the very texts
// the view record gives its other readers (the export, fillora-cli), odd
// values and dates that do not exist included.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <QString>

#include "mainscreen/log_list_model.h"
#include "platform/locale_date.h"
#include "stats/stats_fixture.h"
#include "viewmodel/log_view.h"

namespace fillora {
namespace {

using test::Fill;
using test::Missed;

TEST(LogListModel, cellsAreTheViewRecordsTextsWithAndWithoutLocaleDates) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<FillUpRecord> records = {
        Fill(2024, 1, 5, 1000.0, 40.0, true),
        Fill(2024, 2, 30, 1500.05, 35.125, false),  // no such date; a tie in the fuel
        Fill(2024, 3, 1, 1800.0, 0.001, true),      // a huge economy
        Missed(Fill(2024, 3, 9, 2200.0, 30.0, true)),
        Fill(0, 0, 0, 1e13, 20.0, true),  // a trip too long for a row
        Fill(2024, 4, 1, inf, -2.0, true),
        Fill(2024, 4, 2, nan, 30.0, false),
        Fill(9999, 12, 31, -0.04, -0.004, true),
    };
    for (const bool localeDates : {false, true}) {
        SCOPED_TRACE(localeDates);
        LogView view = test::ViewOf(records, 1);
        LogListModel model(view);
        if (localeDates) {
            view.formatDate = FormatLocaleShortDate;
            model.SetDateText(LocaleShortDateText);
        }
        ASSERT_EQ(model.rowCount(), static_cast<int>(records.size()));
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < kListColumns; ++column)
                EXPECT_EQ(
                    model.index(row, column).data().toString(),
                    QString::fromStdString(CellText(view, static_cast<std::size_t>(row), column)))
                    << row << "," << column;
    }
}

}  // namespace
}  // namespace fillora
