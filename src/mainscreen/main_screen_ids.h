// SPDX-License-Identifier: GPL-3.0-or-later
//
// The numbers by which the main screen's controls, menus and commands have
// always been known. Code and tests say "control 1027" and "command 40004".
#pragma once

#include "viewmodel/log_view.h"

namespace fillora {

// Controls of the main screen. The summary panel's texts are the view
// model's, under the numbers it gives them (viewmodel/log_view.h).
inline constexpr int kSummaryGroup = kPanelCaption;  // group box "mileage", then the log's name
inline constexpr int kListView = 1026;               // the fill-ups
inline constexpr int kAverageEconomy = kPanelAverageEconomy;
inline constexpr int kAverageUnit = kPanelAverageUnit;  // "km/L" or "mpg"
inline constexpr int kBestEconomy = kPanelBestEconomy;
inline constexpr int kBestUnit = kPanelBestUnit;
inline constexpr int kAverageConsumption = kPanelAverageConsumption;
inline constexpr int kBestConsumption = kPanelBestConsumption;
inline constexpr int kAverageDays = kPanelAverageDays;
inline constexpr int kDaysUnit = 1038;  // "일"
inline constexpr int kNextFillUp = kPanelNextDate;
inline constexpr int kShowAverageLine = 1091;  // check box "평균" (graph mode only)
inline constexpr int kShowBestLine = 1092;     // check box "최고" (graph mode only)
inline constexpr int kMenuBarButton = 30000;   // "메뉴" on the bottom bar

// Commands. Buttons 1033-1036 and check boxes 1091/1092 send their own number.
inline constexpr int kCommandDone = 1;           // window closed
inline constexpr int kCommandEnter = 1033;       // "입력"
inline constexpr int kCommandEdit = 1034;        // "편집"
inline constexpr int kCommandDelete = 1035;      // "삭제"
inline constexpr int kCommandViewSwitch = 1036;  // "그래프" / "GRPH" / "LIST"
inline constexpr int kCommandShowAverage = kShowAverageLine;
inline constexpr int kCommandShowBest = kShowBestLine;
inline constexpr int kCommandAbout = 40002;      // "제품정보"
inline constexpr int kCommandExit = 40003;       // "종료"
inline constexpr int kCommandNewLog = 40004;     // "새 항목"
inline constexpr int kCommandOpen = 40005;       // "파일 열기"
inline constexpr int kCommandSettings = 40006;   // "설정"
inline constexpr int kCommandExportCsv = 40007;  // "CSV 내보내기"
inline constexpr int kCommandImport = 40008;     // "가져오기": another app's export into a log
inline constexpr int kCommandReport = 40009;     // "리포트": the report view, or back from it

// Menus.
inline constexpr int kMenuMain = 105;        // drop-down of "메뉴"
inline constexpr int kMenuBackground = 106;  // press-and-hold on the screen's background
inline constexpr int kMenuList = 107;        // press-and-hold on the list

// Dialogs.
inline constexpr int kDialogMainScreen = 111;
inline constexpr int kDialogProgress = 119;
inline constexpr int kProgressLabel = 1065;  // "읽는 중입니다...."
inline constexpr int kProgressBar = 1066;

// The main screen's private message: read the current log again, now.
inline constexpr int kReloadLogMessage = 32838;

}  // namespace fillora
