// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chooser driven as a user drives it, on real temporary folders.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include "chooser/chooser_dialog.h"
#include "shell/control_id.h"
#include "support/message_recorder.h"
#include "support/modal_driver.h"
#include "support/temp_dir.h"

namespace fillora {
namespace {

namespace fs = std::filesystem;

// These helpers look a control up by its number on each call: 1006 is the list, 1007 the name box,
// 1008 the folder box and 1010 the type box. The tests fetch the OK button (1) and the up button
// (1009) directly.
QTreeWidget* List(QDialog& d) {
    return FindControlAs<QTreeWidget>(&d, 1006);
}
QLineEdit* NameEdit(QDialog& d) {
    return FindControlAs<QLineEdit>(&d, 1007);
}
QComboBox* FolderCombo(QDialog& d) {
    return FindControlAs<QComboBox>(&d, 1008);
}
QComboBox* TypeCombo(QDialog& d) {
    return FindControlAs<QComboBox>(&d, 1010);
}

// Reads the rows from top to bottom as shown, so comparing the result checks the sort order along
// with the contents.
std::vector<std::string> Column(QDialog& d, int column) {
    std::vector<std::string> texts;
    QTreeWidget* list = List(d);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.push_back(list->topLevelItem(i)->text(column).toStdString());
    return texts;
}

std::vector<std::string> ComboEntries(QComboBox* combo) {
    std::vector<std::string> entries;
    for (int i = 0; i < combo->count(); ++i) entries.push_back(combo->itemText(i).toStdString());
    return entries;
}

// Setting the index in code does not emit activated(), which QComboBox keeps for choices made by
// the user, so the signal is emitted by hand.
void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Finds the row by its exact shown text and clicks its middle; the rectangle is in viewport
// coordinates, hence the click on the viewport. A name with invalid UTF-8 is converted with
// replacement characters, just as the list shows it. A failed assertion leaves only this helper,
// not the calling test.
void TapRow(QDialog& d, const std::string& name) {
    QTreeWidget* list = List(d);
    const auto found = list->findItems(QString::fromStdString(name), Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1) << name;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found[0]).center());
}

// Clicks the middle of the header section, away from the edges where a drag would resize it. A
// section starting at 40 and 100 wide is clicked at x = 90.
void TapHeader(QDialog& d, int column) {
    QHeaderView* header = List(d)->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

class ChooserDialogTest : public ::testing::Test {
protected:
    // Runs the chooser with `steps` acting on the open dialog; closes it with
    // Cancel if the steps left it open.
    int Run(FileChooserRecord& record, const std::function<void(QDialog&)>& steps) {
        // Must be set up before ChooseFile, which returns only once the dialog has closed; the
        // steps run while that call is still in progress.
        test::WhenModal step(
            [&](QWidget* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "Choose file");
                if (auto* chooser = qobject_cast<QDialog*>(dialog)) steps(*chooser);
            },
            test::LeftOpen::Cancel);
        // Returns 1 when a path was chosen and 0 after Cancel; the path itself is left in the
        // caller's record.
        return ChooseFile(nullptr, record);
    }
    // An empty `folder` leaves startFolder empty, which lets the chooser decide where it opens.
    FileChooserRecord Start(const fs::path& folder, std::string pattern = "*.flra") {
        FileChooserRecord record;
        record.startFolder = folder.string();
        record.pattern = std::move(pattern);
        return record;
    }
    void MakeFolders(const std::vector<std::string>& folders,
                     const std::vector<std::string>& files) {
        // Folders come first because the files are written into them. Parents are made as well, so
        // "Cars/Old" alone gives both levels.
        for (const auto& f : folders) fs::create_directories(dir.path() / f);
        for (const auto& f : files) test::WriteBytes(dir.file(f), {'x'});
    }
    test::TempDir dir;
    // Collects the messages the chooser shows, so that tests can check both their text and that
    // none came.
    test::MessageRecorder messages;
};

TEST_F(ChooserDialogTest, folderBoxHoldsThePathAndMovesAlongIt) {
    MakeFolders({"My Documents/Cars/Old"}, {"My Documents/Cars/van.flra"});
    FileChooserRecord record = Start(dir.path() / "My Documents" / "Cars");
    // The expected root folders are read independently of the chooser. A set is used because
    // directory_iterator gives no fixed order.
    std::set<std::string> rootNames;
    for (const auto& e : fs::directory_iterator("/")) {
        std::error_code ec;
        // This overload reports an error instead of throwing, so an entry that cannot be examined
        // is passed over. Links to folders count as folders, since is_directory follows them.
        if (fs::is_directory(e.path(), ec)) rootNames.insert(e.path().filename().string());
    }
    Run(record, [&](QDialog& d) {
        QComboBox* combo = FolderCombo(d);
        auto entries = ComboEntries(combo);
        // The root, at least one level of temporary folder, "My Documents" and "Cars" make four.
        // The assertion also keeps `end() - 2` below within the vector.
        ASSERT_GE(entries.size(), 4u);
        EXPECT_EQ(entries.front(), "/");
        EXPECT_EQ(std::vector<std::string>(entries.end() - 2, entries.end()),
                  (std::vector<std::string>{"My Documents", "Cars"}));
        EXPECT_EQ(combo->currentIndex(), combo->count() - 1);
        EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"Old", "van.flra"}));

        Choose(combo, combo->count() - 2);  // "My Documents"
        EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"Cars"}));
        // The box ends at the folder now shown: moving up drops the entries below it.
        EXPECT_EQ(ComboEntries(combo).back(), "My Documents");

        Choose(combo, 0);  // the root
        EXPECT_EQ(ComboEntries(combo), (std::vector<std::string>{"/"}));
        const auto names = Column(d, 0);  // the root's folders; it holds no logs
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), rootNames);
    });
}

TEST_F(ChooserDialogTest, upGoesToTheParentAndStaysAtTheRoot) {
    MakeFolders({"Cars"}, {"Cars/van.flra"});
    FileChooserRecord record = Start(dir.path() / "Cars");
    Run(record, [&](QDialog& d) {
        auto* up = FindControlAs<QAbstractButton>(&d, 1009);
        // Its face: the white ground of 109, the dark blue of 110 while held down.
        EXPECT_EQ(up->grab().toImage().pixelColor(0, 0), QColor(Qt::white));
        // setDown changes only the look of the button and emits no click, so the dialog is still
        // in Cars when click() follows.
        up->setDown(true);
        EXPECT_EQ(up->grab().toImage().pixelColor(0, 0), QColor(0x00, 0x00, 0x80));
        up->setDown(false);
        up->click();
        EXPECT_EQ(ComboEntries(FolderCombo(d)).back(), dir.path().filename().string());
        EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"Cars"}));

        // Backspace in the list goes up as well.
        List(d)->setFocus();
        // This is the second step up from Cars, so the box now ends with the parent of the
        // temporary folder.
        QTest::keyClick(List(d), Qt::Key_Backspace);
        EXPECT_EQ(ComboEntries(FolderCombo(d)).back(),
                  dir.path().parent_path().filename().string());
    });

    // With no start folder the dialog has to open at the root here: the rows read before the click
    // must equal those after it, although the run before ended in another folder.
    record = Start("");
    Run(record, [&](QDialog& d) {
        const auto rootRows = Column(d, 0);
        FindControlAs<QAbstractButton>(&d, 1009)->click();
        EXPECT_EQ(ComboEntries(FolderCombo(d)), (std::vector<std::string>{"/"}));
        EXPECT_EQ(Column(d, 0), rootRows);
    });
}

TEST_F(ChooserDialogTest, foldersFirstThenMatchingFilesOrEveryFile) {
    MakeFolders({"b-trucks", "A-vans", "c-bikes"},
                {"van.flra", "notes.txt", "car.flra", "photo.jpg", "old.flra.bak"});
    FileChooserRecord record = Start(dir.path());
    Run(record, [&](QDialog& d) {
        // The record's pattern becomes the second entry, after the one for every file, and is the
        // one selected at the start.
        EXPECT_EQ(ComboEntries(TypeCombo(d)), (std::vector<std::string>{"All (*.*)", "*.flra"}));
        EXPECT_EQ(TypeCombo(d)->currentIndex(), 1);
        // "old.flra.bak" is missing because the pattern has to match the whole name, not just a
        // part of it. The folders are listed although they do not match.
        EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"A-vans", "b-trucks", "c-bikes",
                                                          "car.flra", "van.flra"}));

        Choose(TypeCombo(d), 0);
        EXPECT_EQ(Column(d, 0),
                  (std::vector<std::string>{"A-vans", "b-trucks", "c-bikes", "car.flra",
                                            "notes.txt", "old.flra.bak", "photo.jpg", "van.flra"}));
        // Type names come from the desktop: folders and files are told apart.
        const auto types = Column(d, 1);
        EXPECT_FALSE(types[0].empty());
        // Row 0 is the folder "A-vans" and row 4, with every file shown, is "notes.txt".
        EXPECT_NE(types[0], types[4]);
    });
}

TEST_F(ChooserDialogTest, sizesInKilobytesAndHeaderTapsSortBySize) {
    fs::create_directory(dir.path() / "sub");
    fs::create_directory(dir.path() / "another");
    // The sizes lie on and around whole multiples of 1024, and the letter before each name makes
    // the order by name differ from the order by size.
    const std::vector<std::pair<std::string, std::size_t>> files{{"e2048.flra", 2048},
                                                                 {"a0.flra", 0},
                                                                 {"d1025.flra", 1025},
                                                                 {"b1.flra", 1},
                                                                 {"c1024.flra", 1024}};
    for (const auto& [name, size] : files)
        test::WriteBytes(dir.file(name), std::vector<std::uint8_t>(size, 7));
    FileChooserRecord record = Start(dir.path());
    Run(record, [&](QDialog& d) {
        using Texts = std::vector<std::string>;
        EXPECT_EQ(Column(d, 0), (Texts{"another", "sub", "a0.flra", "b1.flra", "c1024.flra",
                                       "d1025.flra", "e2048.flra"}));
        // Sizes are cut down to whole kilobytes (1025 gives 1), except that a file that is not
        // empty shows at least 1 KB: a single byte does, 0 bytes do not. Folders have no size.
        EXPECT_EQ(Column(d, 2), (Texts{"", "", "0 KB", "1 KB", "1 KB", "1 KB", "2 KB"}));

        // A second tap on the same column reverses the order, so the tap on "Size" must be the
        // first in a row to sort upwards.
        TapHeader(d, 0);  // make sure "Size" is not the column tapped last
        TapHeader(d, 2);
        EXPECT_EQ(Column(d, 0)[0], "another");
        EXPECT_EQ(Column(d, 0)[1], "sub");
        EXPECT_EQ(Column(d, 0)[6], "e2048.flra");
        TapHeader(d, 2);
        // Now the largest comes first and the folders last, yet the folders keep their order by
        // name. "d1025" stands before "c1024" although both show "1 KB", so the sort goes by the
        // real size and not by the text.
        EXPECT_EQ(Column(d, 0), (Texts{"e2048.flra", "d1025.flra", "c1024.flra", "b1.flra",
                                       "a0.flra", "another", "sub"}));
    });
}

TEST_F(ChooserDialogTest, typedNamesEnterFoldersOrAreReturned) {
    MakeFolders({"Cars"}, {"Cars/van.flra"});
    FileChooserRecord record = Start(dir.path());
    const int result = Run(record, [&](QDialog& d) {
        auto* ok = FindControlAs<QAbstractButton>(&d, 1);
        ok->click();  // empty name, nothing selected: nothing happens
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"Cars"}));

        QTest::keyClicks(NameEdit(d), "Cars");
        // A name that is a folder is entered instead of returned, so the dialog stays open.
        ok->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(ComboEntries(FolderCombo(d)).back(), "Cars");
        EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"van.flra"}));

        // Emptied first, so that the new name is not typed onto whatever the box still holds.
        NameEdit(d)->clear();
        QTest::keyClicks(NameEdit(d), "new.flra");
        QTest::keyClick(NameEdit(d), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    // The typed name is joined to the folder shown at that moment, not to the start folder, and no
    // such file has to exist.
    EXPECT_EQ(record.chosenPath, (dir.path() / "Cars" / "new.flra").string());
}

TEST_F(ChooserDialogTest, aSingleTapOnAFileChoosesItAndOnAFolderEntersIt) {
    MakeFolders({"Cars"}, {"Cars/van.flra", "Cars/car.flra"});
    FileChooserRecord record = Start(dir.path());
    const int result = Run(record, [&](QDialog& d) {
        TapRow(d, "Cars");
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(NameEdit(d)->text().isEmpty());  // a folder's name is not a file name
        // The rows have changed since the first tap, so the item is looked up anew. This tap
        // closes the dialog with no need for OK.
        TapRow(d, "van.flra");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(record.chosenPath, (dir.path() / "Cars" / "van.flra").string());

    // Reopened without a start folder, the chooser is where it was left.
    FileChooserRecord again;
    again.pattern = "*.flra";
    // `again` has no start folder, so the place must be remembered outside the record and the
    // dialog. A test that needs a certain folder therefore has to name it.
    Run(again, [&](QDialog& d) { EXPECT_EQ(ComboEntries(FolderCombo(d)).back(), "Cars"); });
}

TEST_F(ChooserDialogTest, aNameThatIsNotUtf8ChoosesTheVeryFileItNames) {
    // Shown with a replacement character, but the bytes go back unchanged,
    // whether the file is tapped or picked through the folder box.
    const std::string bad = "bad\xffname.flra";
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so neither the folder's name nor the
    // file's can be decoded without loss.
    MakeFolders({"Cars\xfe"}, {"Cars\xfe/" + bad});
    FileChooserRecord record = Start(dir.path());
    Run(record, [&](QDialog& d) {
        TapRow(d, "Cars\xfe");
        // Back up through the folder box and down again by its entry.
        Choose(FolderCombo(d), FolderCombo(d)->count() - 2);
        TapRow(d, "Cars\xfe");
        // EF BF BD is the UTF-8 form of the replacement character U+FFFD.
        EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"bad\xef\xbf\xbdname.flra"}));
        TapRow(d, bad);
    });
    // The shown text cannot lead back to the file, since different bad bytes all turn into the
    // same character; the chooser has to keep the original bytes beside it.
    EXPECT_EQ(record.chosenPath, dir.file("Cars\xfe/" + bad));
}

TEST_F(ChooserDialogTest, cancelWritesNothingAndOverlongNamesAreRefusedNamingThePath) {
    FileChooserRecord record = Start(dir.path());
    // A marker that lets the test see that neither the refused name nor Cancel wrote to the
    // record.
    record.chosenPath = "untouched";
    const int result = Run(record, [&](QDialog& d) {
        // A name that would make the path longer than 259 units stays in the box.
        const std::size_t room = 259 - dir.path().string().size() - 1;
        // One character more than fits. With a temporary path of 20 characters, room is 259 - 20 -
        // 1 = 238, so the name has 239 and the whole path 20 + 1 + 239 = 260.
        const QString name(static_cast<int>(room) + 1, 'n');
        QTest::keyClicks(NameEdit(d), name);
        FindControlAs<QAbstractButton>(&d, 1)->click();
        EXPECT_TRUE(d.isVisible());
        // Guards the index below. If it fails, only the steps end, and the dialog is then closed
        // with Cancel.
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_TRUE(messages.seen[0].text.contains(QString::fromStdString(dir.file("")) + name))
            << messages.seen[0].text.toStdString();
        EXPECT_EQ(NameEdit(d)->text(), name);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(record.chosenPath, "untouched");
}

TEST_F(ChooserDialogTest, theNameBoxHasTheFocusAndTakesAWholePathAsItIs) {
    MakeFolders({"Here", "Elsewhere/Cars"}, {"Elsewhere/Cars/van.flra"});
    // No case leads into "Here", where the dialog starts, so a whole path wrongly joined to the
    // shown folder would be noticed.
    const struct {
        std::string typed;
        int result;
        std::string chosen;       // with result 1
        std::string shownFolder;  // the folder box's last entry while open
    } cases[] = {
        {dir.file("Elsewhere/Cars/van.flra"), 1, dir.file("Elsewhere/Cars/van.flra"), ""},
        {dir.file("Elsewhere/new.flra"), 1, dir.file("Elsewhere/new.flra"), ""},  // need not exist
        {dir.file("Elsewhere/Cars/"), 0, "", "Cars"},  // a folder is entered
    };
    for (const auto& c : cases) {
        FileChooserRecord record = Start(dir.path() / "Here");
        const int result = Run(record, [&](QDialog& d) {
            EXPECT_EQ(QApplication::focusWidget(), NameEdit(d));
            // Typed into whatever has the focus, without a click on the name box first, as a user
            // would who starts typing at once.
            QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(c.typed));
            QTest::keyClick(NameEdit(d), Qt::Key_Return);
            // Only the folder case is still open at this point; for the other two, Return has
            // already closed the dialog.
            if (!c.shownFolder.empty()) {
                EXPECT_EQ(ComboEntries(FolderCombo(d)).back(), c.shownFolder);
                EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"van.flra"}));
            }
        });
        EXPECT_EQ(result, c.result) << c.typed;
        if (c.result == 1) {
            EXPECT_EQ(record.chosenPath, c.chosen);
        }
    }
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(ChooserDialogTest, aDoubleClickOnAFolderEntersItAndChoosesNothingInIt) {
    MakeFolders({"Cars/Old"}, {"Cars/Old/car.flra"});
    using E = QEvent::Type;
    // A double-click as the system sends it, with or without a press before
    // the double-click event, in quick succession.
    const std::vector<std::vector<E>> doubleClicks = {
        {E::MouseButtonPress, E::MouseButtonRelease, E::MouseButtonDblClick, E::MouseButtonRelease},
        {E::MouseButtonPress, E::MouseButtonRelease, E::MouseButtonPress, E::MouseButtonDblClick,
         E::MouseButtonRelease},
    };
    // The events carry timestamps set by hand, so how far apart the clicks are does not depend on
    // how fast the test runs.
    quint64 time = 1000;
    for (const auto& sequence : doubleClicks) {
        FileChooserRecord record = Start(dir.path());
        const int result = Run(record, [&](QDialog& d) {
            QTreeWidget* list = List(d);
            // Worked out once, while "Cars" is the first row. After each folder is entered the
            // same point lies on the new first row: "Old", then "car.flra".
            const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
            const QPointF global = list->viewport()->mapToGlobal(QPointF(at));
            for (const E type : sequence) {
                // A release is sent with no button held any more, while the other events report
                // the left one as down.
                const bool down = type != E::MouseButtonRelease;
                QMouseEvent event(type, QPointF(at), global, Qt::LeftButton,
                                  down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                // Each event comes 40 ms after the last: the first sequence runs from 1040 to
                // 1160. The counter is captured by reference and so goes on into the next
                // sequence.
                event.setTimestamp(time += 40);
                // Delivered straight to the viewport and handled before the call returns, so the
                // list may already show another folder when the next event is sent.
                QApplication::sendEvent(list->viewport(), &event);
            }
            // Leaves ten seconds before the next sequence, which therefore starts at 11200 and
            // cannot be taken for a part of this one.
            time += 10000;
            // Its first click entered Cars; the second opens nothing of Cars.
            EXPECT_TRUE(d.isVisible());
            // The sequence's length, 4 or 5, tells in a failure which of the two it was.
            EXPECT_EQ(ComboEntries(FolderCombo(d)).back(), "Cars") << sequence.size();
            // Clicks of their own go on as ever.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            EXPECT_EQ(ComboEntries(FolderCombo(d)).back(), "Old") << sequence.size();
            // The third folder level holds only "car.flra", so this single click chooses it and
            // closes the dialog with 1.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(record.chosenPath, dir.file("Cars/Old/car.flra"));
    }
}

}  // namespace
}  // namespace fillora
