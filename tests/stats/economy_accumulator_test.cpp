// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/economy_accumulator.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "stats/stats_fixture.h"
#include "viewmodel/log_view.h"

namespace fillora {
namespace {

using test::Cells;
using test::Fill;
using test::ViewOf;
using Texts = std::vector<std::string>;

std::map<int, std::string> Panel(const LogView& view) {
    std::map<int, std::string> texts;
    for (int control : kPanelControls) texts[control] = PanelText(view, control);
    return texts;
}

TEST(EconomyAccumulator, workedExampleRowsPanelAndHistory) {
    const LogView view = ViewOf(test::WorkedExample());
    ASSERT_EQ(view.rows.size(), 3u);
    EXPECT_EQ(Cells(view, 0), (Texts{"2005-03-01", "1000.0", "----", "40.00", ""}));
    EXPECT_EQ(Cells(view, 1), (Texts{"2005-03-08", "1300.0", "300.0", "20.00", "----"}));
    EXPECT_EQ(Cells(view, 2), (Texts{"2005-03-15", "1500.0", "200.0", "15.00", "14.29"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(view.rows[i].recordIndex, i);

    EXPECT_EQ(Panel(view), (std::map<int, std::string>{{1025, "mileage"},
                                                       {1027, "14.29"},
                                                       {1028, "km/L"},
                                                       {1029, "14.29"},
                                                       {1030, "km/L"},
                                                       {1031, "7.00L/100km"},
                                                       {1032, "7.00L/100km"},
                                                       {1037, "7.0"},
                                                       {1039, "Next -- 2005-03-22"}}));
    EXPECT_EQ(ColumnTitle(view, 4), "km/L");
    ASSERT_EQ(HistoryCount(view.history), 1);
    EXPECT_DOUBLE_EQ(view.history.slots[0].value, 500.0 / 35.0);
    EXPECT_EQ(view.history.slots[0].day, 15);
    EXPECT_EQ(view.accumulator.partialStartOdometer, 0.0);
    EXPECT_EQ(view.accumulator.partialFuel, 0.0);
    EXPECT_DOUBLE_EQ(GetAverageEconomy(view.accumulator), 500.0 / 35.0);
    EXPECT_DOUBLE_EQ(GetBestEconomy(view.accumulator), 500.0 / 35.0);
}

TEST(EconomyAccumulator, placeholdersBeforeAnyRecordAndFiguresAfterOne) {
    LogView view;
    EXPECT_EQ(PanelText(view, 1028), "(unit)");
    EXPECT_EQ(PanelText(view, 1039), "(next)");
    EXPECT_EQ(ColumnTitle(view, 4), "Mileage");

    view = ViewOf({});
    EXPECT_EQ(Panel(view), (std::map<int, std::string>{{1025, "mileage"},
                                                       {1027, "0.00"},
                                                       {1028, "km/L"},
                                                       {1029, "0.00"},
                                                       {1030, "km/L"},
                                                       {1031, "---/100"},
                                                       {1032, "---/100"},
                                                       {1037, "0.0"},
                                                       {1039, "------"}}));

    view = ViewOf({Fill(2005, 3, 1, 1000, 40, true)});
    EXPECT_EQ(Cells(view, 0), (Texts{"2005-03-01", "1000.0", "----", "40.00", ""}));
    EXPECT_EQ(PanelText(view, 1027), "0.00");
    EXPECT_EQ(PanelText(view, 1029), "0.00");
    EXPECT_EQ(PanelText(view, 1031), "0.00L/100km");
    EXPECT_EQ(PanelText(view, 1032), "0.00L/100km");
    EXPECT_EQ(PanelText(view, 1037), "0.0");
    EXPECT_EQ(PanelText(view, 1039), "------");
    EXPECT_EQ(HistoryCount(view.history), 0);
}

TEST(EconomyAccumulator, dayFiguresChangeOnlyForLaterDates) {
    // Same day as the first, then earlier: nothing; then ten days on: 10 / 3.
    LogView view = ViewOf({Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 1, 1100, 10, true),
                           Fill(2005, 2, 20, 1200, 10, true)});
    EXPECT_EQ(PanelText(view, 1037), "0.0");
    EXPECT_EQ(PanelText(view, 1039), "------");
    AddFillUp(view, Fill(2005, 3, 11, 1300, 10, true));
    EXPECT_EQ(PanelText(view, 1037), "3.3");
    // 2005-03-11 + 3.33 days = 03-14 08:00; the time is dropped.
    EXPECT_EQ(PanelText(view, 1039), "Next -- 2005-03-14");
    // A later record dated before the first keeps what the last one set.
    AddFillUp(view, Fill(2005, 1, 1, 1400, 10, true));
    EXPECT_EQ(PanelText(view, 1037), "3.3");
    EXPECT_EQ(PanelText(view, 1039), "Next -- 2005-03-14");
}

TEST(EconomyAccumulator, odometerGoingDownChangesNeitherPartialsNorBest) {
    LogView view = ViewOf({Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 2, 1300, 20, true),
                           Fill(2005, 3, 3, 1400, 10, false), Fill(2005, 3, 4, 900, 30, true)});
    EXPECT_EQ(Cells(view, 3), (Texts{"2005-03-04", "900.0", "----", "30.00", ""}));
    EXPECT_EQ(view.accumulator.partialStartOdometer, 1300.0);
    EXPECT_EQ(view.accumulator.partialFuel, 10.0);
    EXPECT_EQ(PanelText(view, 1029), "15.00");
    EXPECT_EQ(PanelText(view, 1032), "6.67L/100km");
    EXPECT_EQ(view.accumulator.previousOdometer, 900.0);
    EXPECT_EQ(HistoryCount(view.history), 1);
}

TEST(EconomyAccumulator, fullFillAfterPartialsWithNoDistanceLeftComputesNothing) {
    // The odometer went down after the partial fill (a replaced instrument):
    // the full fill at 1200 lies below the partial start 1300.
    LogView view = ViewOf({Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 2, 1300, 20, true),
                           Fill(2005, 3, 3, 1400, 10, false), Fill(2005, 3, 4, 1100, 5, true),
                           Fill(2005, 3, 5, 1200, 10, true), Fill(2005, 3, 6, 1300, 10, true)});
    EXPECT_EQ(Cells(view, 4), (Texts{"2005-03-05", "1200.0", "100.0", "10.00", ""}));
    // The full tank closed the pending partial: the next fill uses its own trip.
    EXPECT_EQ(CellText(view, 5, 4), "10.00");
    EXPECT_EQ(HistoryCount(view.history), 2);
    EXPECT_EQ(view.history.slots[1].value, 10.0);
    EXPECT_EQ(PanelText(view, 1029), "15.00");

    // Back exactly at the partial start (1300): a trip of its own, but no
    // distance since the partial fill, so no economy of 0 and no infinite
    // consumption either.
    view = ViewOf({Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 2, 1300, 20, true),
                   Fill(2005, 3, 3, 1400, 10, false), Fill(2005, 3, 4, 1200, 5, true),
                   Fill(2005, 3, 5, 1300, 10, true)});
    EXPECT_EQ(Cells(view, 4), (Texts{"2005-03-05", "1300.0", "100.0", "10.00", ""}));
    EXPECT_EQ(HistoryCount(view.history), 1);
    EXPECT_EQ(PanelText(view, 1032), "6.67L/100km");
}

TEST(EconomyAccumulator, fullFillWithZeroFuelKeepsCellHistoryAndAverage) {
    LogView view = ViewOf({Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 2, 1300, 20, true),
                           Fill(2005, 3, 3, 1400, 0, true)});
    EXPECT_EQ(Cells(view, 2), (Texts{"2005-03-03", "1400.0", "100.0", "0.00", ""}));
    EXPECT_EQ(HistoryCount(view.history), 1);
    EXPECT_EQ(PanelText(view, 1027), "15.00");
    EXPECT_EQ(PanelText(view, 1031), "6.67L/100km");
}

TEST(EconomyAccumulator, chainOfPartialsKeepsTheFirstStart) {
    LogView view = ViewOf({Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 2, 1100, 5, false),
                           Fill(2005, 3, 3, 1250, 7, false), Fill(2005, 3, 4, 1400, 8, false)});
    EXPECT_EQ(view.accumulator.partialStartOdometer, 1000.0);
    EXPECT_EQ(view.accumulator.partialFuel, 20.0);
    for (int row = 1; row < 4; ++row) EXPECT_EQ(CellText(view, row, 4), "----");
    AddFillUp(view, Fill(2005, 3, 5, 1600, 10, true));
    EXPECT_EQ(CellText(view, 4, 4), "20.00");  // 600 km on 30 L
    EXPECT_EQ(view.accumulator.partialStartOdometer, 0.0);
    EXPECT_EQ(view.accumulator.partialFuel, 0.0);
    EXPECT_EQ(PanelText(view, 1032), "5.00L/100km");
}

TEST(EconomyAccumulator, bestConsumptionIsTheSmallestNonZero) {
    LogView view = ViewOf({Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 2, 1100, 10, true),
                           Fill(2005, 3, 3, 1400, 10, true), Fill(2005, 3, 4, 1500, 20, true),
                           Fill(2005, 3, 5, 1500, 20, true)});
    EXPECT_EQ(PanelText(view, 1029), "30.00");
    EXPECT_EQ(PanelText(view, 1032), "3.33L/100km");
    // The repeated odometer is a trip of 0.0, not a missing one; it measures nothing.
    EXPECT_EQ(Cells(view, 4), (Texts{"2005-03-05", "1500.0", "0.0", "20.00", ""}));
}

TEST(EconomyAccumulator, firstOdometerZeroMeansNoAverageAndNoPartialStart) {
    LogView view = ViewOf({Fill(2005, 3, 1, 0, 40, true), Fill(2005, 3, 2, 300, 20, false),
                           Fill(2005, 3, 3, 500, 10, true)});
    EXPECT_EQ(PanelText(view, 1027), "0.00");
    EXPECT_EQ(PanelText(view, 1031), "0.00L/100km");
    // The partial's start odometer 0 counts as none pending: only 200 km on 10 L.
    EXPECT_EQ(CellText(view, 2, 4), "20.00");
}

TEST(EconomyAccumulator, spanOfZeroGivesNoAverageRatherThanDividingByZero) {
    // Back at the first odometer after it went down and climbed again.
    LogView view = ViewOf({Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 2, 1300, 20, true),
                           Fill(2005, 3, 3, 800, 20, true), Fill(2005, 3, 4, 1000, 10, true)});
    EXPECT_EQ(PanelText(view, 1027), "0.00");
    EXPECT_EQ(PanelText(view, 1031), "0.00L/100km");
}

TEST(EconomyAccumulator, everyUnitConvertsAndLabels) {
    struct Case {
        std::int32_t unit;
        Texts row1;
        std::string label, average, consumption;
    };
    // 100 miles on 10 US gallons, after a first fill at 1000 km.
    const std::vector<FillUpRecord> records = {Fill(2005, 3, 1, 1000, 40, true),
                                               Fill(2005, 3, 2, 1100, 10, true, 0, 0)};
    const Case cases[] = {
        {0, {"2005-03-02", "1100.0", "100.0", "10.00", "10.00"}, "km/L", "10.00", "10.00L/100km"},
        {1, {"2005-03-02", "683.5", "62.1", "2.64", "23.52"}, "mpg", "23.52", "4.25G/100M"},
        {2, {"2005-03-02", "683.5", "62.1", "2.20", "28.25"}, "mpg", "28.25", "3.54G/100M"},
        {7, {"2005-03-02", "1100.0", "100.0", "10.00", "10.00"}, "mpg", "10.00", "10.00G/100M"},
    };
    for (const Case& c : cases) {
        const LogView view = ViewOf(records, c.unit);
        EXPECT_EQ(Cells(view, 1), c.row1) << c.unit;
        EXPECT_EQ(PanelText(view, 1028), c.label);
        EXPECT_EQ(ColumnTitle(view, 4), c.label);
        EXPECT_EQ(PanelText(view, 1027), c.average) << c.unit;
        EXPECT_EQ(PanelText(view, 1031), c.consumption) << c.unit;
    }
}

TEST(EconomyAccumulator, rereadingGivesTheSameTexts) {
    LogView view = ViewOf(test::WorkedExample());
    const auto panel = Panel(view);
    const auto row2 = Cells(view, 2);
    SetUnitLabels(view, 0);
    ResetSummaryPanel(view);
    ResetLogView(view, 0);
    for (const FillUpRecord& r : test::WorkedExample()) AddFillUp(view, r);
    EXPECT_EQ(Panel(view), panel);
    EXPECT_EQ(Cells(view, 2), row2);
    EXPECT_EQ(HistoryCount(view.history), 1);
}

TEST(EconomyAccumulator, damagedRecordsAreShownAsWrittenAndNeverCrash) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    LogView view =
        ViewOf({Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 13, 1, 1100, 10, true),
                Fill(2005, 3, 32, 1200, nan, true), Fill(0, 0, 0, 1300, 10, true),
                Fill(2005, 2, 29, inf, 10, true), Fill(2005, 3, 5, nan, 10, true),
                Fill(2005, 3, 6, 1e300, 1e-300, true), Fill(2005, 3, 7, -1e308, 10, true)});
    // Unformattable dates are empty cells; nothing else of the row changes.
    EXPECT_EQ(Cells(view, 1), (Texts{"", "1100.0", "100.0", "10.00", "10.00"}));
    EXPECT_EQ(Cells(view, 2), (Texts{"", "1200.0", "100.0", "nan", "nan"}));
    EXPECT_EQ(Cells(view, 3), (Texts{"", "1300.0", "100.0", "10.00", "10.00"}));
    EXPECT_EQ(Cells(view, 4), (Texts{"", "inf", "inf", "10.00", "inf"}));
    EXPECT_EQ(Cells(view, 5), (Texts{"2005-03-05", "nan", "----", "10.00", ""}));
    // After a NaN odometer no trip exists (no comparison holds).
    EXPECT_EQ(CellText(view, 6, 2), "----");
    EXPECT_EQ(CellText(view, 6, 1).size(), 303u);  // 1e300 in full, as "%.01f" writes it
    EXPECT_EQ(CellText(view, 7, 2), "----");
    // Only real economies reach the history; NaN and infinity never become best.
    EXPECT_EQ(HistoryCount(view.history), 2);
    double lo, hi;
    int count;
    EXPECT_FALSE(HistoryRange(view.history, lo, hi, count));
    EXPECT_EQ(PanelText(view, 1032), "10.00L/100km");
    // The NaN fuel went into the total: the average honestly reads nan.
    EXPECT_EQ(PanelText(view, 1027), "nan");
}

TEST(EconomyAccumulator, datesWithoutDayNumberLeaveDayFiguresAlone) {
    // A first record without a day number: no interval can be formed at all.
    LogView view = ViewOf({Fill(2005, 2, 30, 1000, 40, true), Fill(2005, 3, 8, 1100, 10, true)});
    EXPECT_EQ(PanelText(view, 1037), "0.0");
    EXPECT_EQ(PanelText(view, 1039), "------");
    // A damaged record after a good start keeps the figures of the one before.
    view = ViewOf({Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 8, 1100, 10, true),
                   Fill(2005, 0, 9, 1200, 10, true)});
    EXPECT_EQ(PanelText(view, 1037), "7.0");
    EXPECT_EQ(PanelText(view, 1039), "Next -- 2005-03-15");
    // A prediction beyond the calendar's last day cannot be formatted: empty field.
    view = ViewOf({Fill(1, 1, 1, 1000, 40, true), Fill(9999, 12, 30, 1100, 10, true)});
    EXPECT_NE(PanelText(view, 1037), "0.0");
    EXPECT_EQ(PanelText(view, 1039), "");
}

using test::Missed;

TEST(EconomyAccumulator, missedFillUpStartsANewMeasurementAndLeavesItsIntervalOut) {
    // The worked example, then a month without records (fill-ups were missed
    // before 04-15), then a week's normal driving.
    std::vector<FillUpRecord> records = test::WorkedExample();
    records.push_back(Missed(Fill(2005, 4, 15, 2500, 30, true)));
    records.push_back(Fill(2005, 4, 22, 2800, 25, true));
    const LogView view = ViewOf(records);
    // The flagged row keeps its trip but shows no economy; the next full fill
    // measures from it.
    EXPECT_EQ(Cells(view, 3), (Texts{"2005-04-15", "2500.0", "1000.0", "30.00", ""}));
    EXPECT_TRUE(RowMissed(view.rows[3]));
    EXPECT_EQ(CellText(view, 4, 4), "12.00");
    ASSERT_EQ(HistoryCount(view.history), 2);
    EXPECT_EQ(view.history.slots[1].value, 12.0);
    // Averages over 1000-1500 and 2500-2800 only: 800 km on 20 + 15 + 25 L;
    // days: (52 - 31) over the three intervals that count.
    EXPECT_EQ(PanelText(view, 1027), "13.33");
    EXPECT_EQ(PanelText(view, 1031), "7.50L/100km");
    EXPECT_EQ(PanelText(view, 1029), "14.29");
    EXPECT_EQ(PanelText(view, 1037), "7.0");
    EXPECT_EQ(PanelText(view, 1039), "Next -- 2005-04-29");

    // Without the flag the same records give today's figures, gap included.
    records[3].reserved = 0;
    const LogView plain = ViewOf(records);
    EXPECT_EQ(CellText(plain, 3, 4), "33.33");
    EXPECT_EQ(PanelText(plain, 1027), "20.00");
    EXPECT_EQ(PanelText(plain, 1037), "13.0");
}

TEST(EconomyAccumulator, missedFillUpDropsPendingPartials) {
    // Full, partial, then a flagged full: the partial's fuel is not carried on.
    LogView view =
        ViewOf({Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 2, 1200, 10, false),
                Missed(Fill(2005, 3, 3, 1500, 30, true)), Fill(2005, 3, 4, 1800, 20, true)});
    EXPECT_EQ(CellText(view, 2, 4), "");
    EXPECT_EQ(CellText(view, 3, 4), "15.00");  // 300 km on 20 L alone
    // A flagged partial fill shows no economy either and starts no chain: the
    // tank was not full there, so the next full fill-up cannot measure from it
    // and only starts the next interval.
    view = ViewOf({Fill(2005, 3, 1, 1000, 40, true), Missed(Fill(2005, 3, 2, 1300, 20, false)),
                   Fill(2005, 3, 3, 1500, 10, true)});
    EXPECT_EQ(CellText(view, 1, 4), "");
    EXPECT_EQ(view.accumulator.partialStartOdometer, 0.0);
    EXPECT_EQ(CellText(view, 2, 4), "");
    EXPECT_EQ(PanelText(view, 1027), "0.00");
    view = ViewOf({Fill(2005, 3, 1, 1000, 40, true), Missed(Fill(2005, 3, 2, 1300, 20, false)),
                   Fill(2005, 3, 3, 1500, 10, true), Fill(2005, 3, 4, 1800, 20, true)});
    EXPECT_EQ(CellText(view, 3, 4), "15.00");  // measured from the full tank at 1500
    EXPECT_EQ(PanelText(view, 1027), "15.00");
}

TEST(EconomyAccumulator, missedFlagOnTheFirstRecordChangesNothing) {
    std::vector<FillUpRecord> records = test::WorkedExample();
    const LogView plain = ViewOf(records);
    records[0] = Missed(records[0]);
    const LogView flagged = ViewOf(records);
    EXPECT_EQ(Panel(flagged), Panel(plain));
    for (std::size_t row = 0; row < records.size(); ++row)
        EXPECT_EQ(Cells(flagged, row), Cells(plain, row));
}

TEST(EconomyAccumulator, datesComeFromTheGivenFormatter) {
    LogView view;
    view.formatDate = [](int y, int m, int d) {
        return IsValidCalendarDate(y, m, d)
                   ? std::to_string(d) + "/" + std::to_string(m) + "/" + std::to_string(y)
                   : "";
    };
    SetUnitLabels(view, 0);
    ResetSummaryPanel(view);
    ResetLogView(view, 0);
    for (const FillUpRecord& r : test::WorkedExample()) AddFillUp(view, r);
    EXPECT_EQ(CellText(view, 0, 0), "1/3/2005");
    EXPECT_EQ(PanelText(view, 1039), "Next -- 22/3/2005");
}

}  // namespace
}  // namespace fillora
