// The main screen's "CSV 내보내기", "제품정보" and "파일 열기" commands with the
// export, about box and chooser plugged in as the program plugs them.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include "app/app_context.h"
#include "export/list_sheet.h"
#include "mainscreen/controls/message_box.h"
#include "mainscreen/main_screen.h"
#include "mainscreen/main_screen_hooks.h"
#include "mainscreen/main_screen_ids.h"
#include "settings/app_settings.h"
#include "support/temp_dir.h"

namespace fillora {
namespace {

TEST(ListSheet, readsTitlesAndCellsInTheOrderTheListShows) {
    QStandardItemModel model(0, 5);
    const QStringList titles{"날짜", "총주행", "주행", "주유량", "km/L"};
    model.setHorizontalHeaderLabels(titles);
    model.appendRow({new QStandardItem("2005-03-01"), new QStandardItem("1000.0"),
                     new QStandardItem("----"), new QStandardItem("40.00"), new QStandardItem("")});
    model.appendRow({new QStandardItem("2005-03-15"), new QStandardItem("1500.0"),
                     new QStandardItem("500.0"), new QStandardItem("15.00"),
                     new QStandardItem("33.33")});
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    sorted.sort(0, Qt::DescendingOrder);

    const CsvSheet sheet = SheetFromList(sorted);
    EXPECT_EQ(sheet.titles, (std::vector<std::string>{"날짜", "총주행", "주행", "주유량", "km/L"}));
    ASSERT_EQ(sheet.rows.size(), 2u);
    EXPECT_EQ(sheet.rows[0],
              (std::vector<std::string>{"2005-03-15", "1500.0", "500.0", "15.00", "33.33"}));
    EXPECT_EQ(sheet.rows[1],
              (std::vector<std::string>{"2005-03-01", "1000.0", "----", "40.00", ""}));
}

class ChooserWiring : public ::testing::Test {
protected:
    ChooserWiring() {
        InitApplication(context, QCoreApplication::applicationFilePath(), {});
        WireChooser(hooks);
        SetMessageHook([this](const MessageRequest& r) {
            messages.push_back(r);
            return QMessageBox::Ok;
        });
    }
    ~ChooserWiring() override { SetMessageHook({}); }

    std::unique_ptr<MainScreen> Make() {
        auto screen = std::make_unique<MainScreen>(context, settings, hooks);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return screen;
    }

    AppContext context;
    AppSettings settings;
    MainScreenHooks hooks;
    std::vector<MessageRequest> messages;
};

TEST_F(ChooserWiring, exportWithoutALogFails) {
    auto screen = Make();
    screen->DispatchCommand(kCommandExportCsv);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Failure.");
    EXPECT_EQ(messages[0].caption, "Export");
}

TEST_F(ChooserWiring, aboutOpensTheVersionBoxOverTheScreen) {
    auto screen = Make();
    QString title;
    QWidget* parent = nullptr;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        parent = box->parentWidget();
        box->accept();
    });
    screen->DispatchCommand(kCommandAbout);
    EXPECT_EQ(title, "Version");
    EXPECT_EQ(parent, screen.get());
}

}  // namespace
}  // namespace fillora
