// SPDX-License-Identifier: GPL-3.0-or-later

#include "chooser/chooser_dialog.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include "chooser/chooser_listing.h"
#include "chooser/chooser_rules.h"
#include "logdata/split_path.h"
#include "resources/icons/program_icon.h"
#include "shell/control_id.h"
#include "shell/dialog_layout.h"
#include "shell/message_box.h"

namespace fillora {

namespace {

// Kept for the whole run: where the chooser was left and the last header sort.
struct ChooserSession {
    // Written by each folder move and outliving the dialog, so a cancelled chooser still leaves
    // the next one where the user had got to. RefreshListing turns a one-byte folder such as "/"
    // into "", the form the root has here.
    std::string currentFolder;
    ChooserSortState sort;
};
ChooserSession& Session() {
    static ChooserSession session;
    return session;
}

// Holds the row's index into entries_. Sorting moves the items but not entries_, so this number
// still leads from a row to its entry.
constexpr int kSlotRole = Qt::UserRole;

// Decodes UTF-8; bytes that are not UTF-8 turn into replacement characters, so a name shown this
// way cannot always be turned back into the file's bytes.
QString ToQt(const std::string& text) {
    return QString::fromStdString(text);
}

// Paints the ".." face: bitmap 110 while pressed, else 109, unscaled from the
// top-left corner; nothing when the bitmap is missing.
void DrawUpButton(QPainter& painter, const QRect& area, bool pressed) {
    const QPixmap face = UpButtonBitmap(pressed);
    if (face.isNull()) return;
    painter.drawPixmap(area.topLeft(), face, QRect(QPoint(0, 0), area.size()));
}

// A button drawn wholly by its bitmap: paintEvent does not paint the text "..", and the base class
// supplies the pressed state and the clicked signal.
class UpButton : public QAbstractButton {
public:
    explicit UpButton(QWidget* parent) : QAbstractButton(parent) {
        setText(QStringLiteral(".."));
        setToolTip(QStringLiteral(".."));
        setFixedSize(19, 19);
        // A click on the button leaves the keyboard focus where it was, in the list or the name
        // box.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        DrawUpButton(painter, rect(), isDown());
    }
};

// Each move to another folder changes Session().currentFolder and then calls Refresh, which
// rebuilds the rows, their order and the folder combo from it. Taps and the OK button both end in
// Confirm, the one method that sets chosenPath and accepts the dialog.
class ChooserDialog : public QDialog {
public:
    ChooserDialog(QWidget* owner, const std::string& pattern);

    // The chosen file's full path, once accepted.
    std::string chosenPath;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void Refresh();
    void RefreshListing();
    void FillEntryDisplay(QTreeWidgetItem& item, const ChooserEntry& entry) const;
    void FillFolderCombo();
    std::optional<std::string> FolderFromCombo() const;
    void SortListing(int sortCode);
    void ShowSelection();
    void OpenSelection();
    void Confirm();
    void GoUp();
    void TellTooLong(const std::string& path);
    std::optional<std::string> SelectedName() const;

    std::string typeFilter_;
    // Stays in the order ListFolder returned, since the items refer to it by index; RefreshListing
    // replaces it as a whole, after the old items are gone.
    std::vector<ChooserEntry> entries_;
    // The name a tapped file put into the name box, as the file system's
    // bytes, and the text it showed there: a name that is not UTF-8 shows
    // with replacement characters but must still choose the very file.
    std::string shownName_;
    QString shownText_;
    QComboBox* typeCombo_;
    QLineEdit* nameEdit_;
    UpButton* upButton_;
    QComboBox* folderCombo_;
    QTreeWidget* list_;
    QFileIconProvider icons_;
    QMimeDatabase mime_;
    // A click that moved to another folder: the second click of its
    // double-click must not act on what the new listing put under the pointer.
    struct Click {
        quint64 time = 0;  // the event's timestamp, in milliseconds
        QPoint at;
    };
    // The last release in the list that was not swallowed; OpenSelection copies it to
    // viewChangedBy_ when that click changed the folder.
    Click lastRelease_;
    std::optional<Click> viewChangedBy_;
    bool swallowing_ = false;  // the second click's events, up to its release
};

ChooserDialog::ChooserDialog(QWidget* owner, const std::string& pattern) : QDialog(owner) {
    SetControlId(this, 115);
    setWindowTitle(QStringLiteral("Choose file"));

    typeCombo_ = new QComboBox(this);
    SetControlId(typeCombo_, 1010);
    typeCombo_->addItem(QStringLiteral("All (*.*)"));
    typeCombo_->setCurrentIndex(0);
    // Index 1 exists only with a pattern, and RefreshListing takes an index above 0 to mean that
    // the filter applies.
    if (!pattern.empty()) {
        typeFilter_ = pattern;
        typeCombo_->addItem(ToQt(pattern));
        typeCombo_->setCurrentIndex(1);
    }
    nameEdit_ = new QLineEdit(this);
    SetControlId(nameEdit_, 1007);
    // Limits only the text in the box; Confirm checks the path again once the folder is joined to
    // it.
    nameEdit_->setMaxLength(static_cast<int>(kMaxPathUnits));
    upButton_ = new UpButton(this);
    SetControlId(upButton_, 1009);
    folderCombo_ = new QComboBox(this);
    SetControlId(folderCombo_, 1008);
    // Keeps a long folder path from setting the width of the combo, and so of the dialog.
    folderCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* cancel = new QPushButton(QCoreApplication::translate("Chooser", "취소"), this);
    SetControlId(cancel, 2);
    // Otherwise Cancel would become the default button on getting the focus, and Enter would press
    // it instead of OK.
    cancel->setAutoDefault(false);
    // The handheld's OK sat in the title bar; here it is a visible button.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);

    list_ = new QTreeWidget(this);
    SetControlId(list_, 1006);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setAllColumnsShowFocus(true);
    list_->setSortingEnabled(false);  // the chooser orders its rows itself
    list_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Size"),
                            QStringLiteral("Date")});
    list_->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    const int widths[] = {120, 80, 50, 130};
    for (int c = 0; c < 4; ++c) list_->setColumnWidth(c, widths[c]);
    // The header sends sectionClicked only when its sections are clickable. With Qt's own sorting
    // off, this and the indicator have to be turned on by hand.
    list_->header()->setSectionsClickable(true);
    list_->header()->setSortIndicatorShown(true);
    // Two filters, because keys arrive at the list itself and mouse events at its viewport;
    // eventFilter tells them apart by the watched object.
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(typeCombo_, 0, 0, 1, 2);
    grid->addWidget(nameEdit_, 0, 2, 1, 2);
    grid->addWidget(upButton_, 1, 0);
    grid->addWidget(folderCombo_, 1, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 1, 3);
    grid->addWidget(list_, 2, 0, 1, 4);
    // Column 2 lies under both the name box and the folder combo, so the two share the extra width
    // of a larger dialog.
    grid->setColumnStretch(2, 1);

    connect(typeCombo_, &QComboBox::activated, this, [this] { Refresh(); });
    // activated comes only from a choice by the user, so FillFolderCombo can set the index during
    // Refresh without starting another Refresh.
    connect(folderCombo_, &QComboBox::activated, this, [this] {
        if (auto folder = FolderFromCombo()) {
            Session().currentFolder = *folder;
            Refresh();
        }
    });
    connect(upButton_, &QAbstractButton::clicked, this, [this] { GoUp(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, [this] { Confirm(); });
    // The press selects the row and the release sends itemClicked, so a tapped file's name is in
    // the name box before OpenSelection calls Confirm.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { ShowSelection(); });
    // A single tap opens the tapped item.
    connect(list_, &QTreeWidget::itemClicked, this, [this] { OpenSelection(); });
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int code = SortByColumn(Session().sort, column);
        SortListing(code);
        QApplication::restoreOverrideCursor();
    });

    Refresh();
    // The name is what a user types first.
    nameEdit_->setFocus();
}

// Returning true keeps the event from the list. Example: a release at 5000 ms entered a folder;
// with a double-click interval of 400 ms, a press at 5250 ms close to the same point is swallowed
// together with its release, while one at 5600 ms counts as a new click.
bool ChooserDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only the list is watched for keys, so Backspace in the name box still deletes a character.
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
        GoUp();
        return true;
    }
    const QEvent::Type type = event->type();
    const bool button = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                        type == QEvent::MouseButtonRelease;
    // Only a button event is a QMouseEvent: the viewport gets paints, hovers and more.
    if (watched == list_->viewport() && button) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (swallowing_) return true;
                // The first click of a double-click entered a folder: the
                // second is no click on what now lies under the pointer.
                if (viewChangedBy_ &&
                    mouse->timestamp() - viewChangedBy_->time <
                        static_cast<quint64>(QApplication::doubleClickInterval()) &&
                    (mouse->position().toPoint() - viewChangedBy_->at).manhattanLength() <=
                        QApplication::startDragDistance()) {
                    // The release has to be swallowed too, so the state lasts until it comes; the
                    // mark is used up at once and cannot catch a later click.
                    swallowing_ = true;
                    viewChangedBy_.reset();
                    return true;
                }
                // A press too late or too far away is a click of its own, and it ends the wait for
                // a second one.
                viewChangedBy_.reset();
                break;
            case QEvent::MouseButtonRelease:
                if (swallowing_) {
                    swallowing_ = false;
                    return true;
                }
                // Recorded before the list handles the release, so OpenSelection, called from that
                // handling, finds the very click that caused it.
                lastRelease_ = {mouse->timestamp(), mouse->position().toPoint()};
                break;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The order matters: RefreshListing normalizes the folder and fills entries_, which SortListing
// and FillFolderCombo then read. Updates are off meanwhile, so the unsorted rows are never
// painted.
void ChooserDialog::Refresh() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    list_->setUpdatesEnabled(false);
    RefreshListing();
    // Every new listing reads by name; the remembered header sort stays for the next tap.
    SortListing(1);
    FillFolderCombo();
    list_->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

void ChooserDialog::RefreshListing() {
    list_->clear();
    // A name tapped in the former folder must not stand for one in this folder; text left in the
    // box counts as typed from now on.
    shownName_.clear();
    std::string& folder = Session().currentFolder;
    if (folder.size() < 2) folder.clear();
    const bool filtered = typeCombo_->currentIndex() > 0 && !typeFilter_.empty();
    entries_ = ListFolder(folder, filtered ? typeFilter_ : std::string("*"));
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(entries_.size()));
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
        // A reference, because the type name found below is stored in the entry: SortListing
        // compares entries, not the text of the cells.
        ChooserEntry& entry = entries_[slot];
        // Without a path, when the joined name is too long, the row is still listed, but with no
        // icon and no type looked up.
        const auto path = JoinChooserPath(folder, entry.name);
        if (path) {
            const QMimeType type =
                entry.isFolder ? mime_.mimeTypeForName(QStringLiteral("inode/directory"))
                               : mime_.mimeTypeForFile(ToQt(*path), QMimeDatabase::MatchExtension);
            entry.typeName = type.comment().toStdString();
        }
        auto* item = new QTreeWidgetItem;
        item->setData(0, kSlotRole, static_cast<qulonglong>(slot));
        if (path) item->setIcon(0, icons_.icon(QFileInfo(ToQt(*path))));
        FillEntryDisplay(*item, entry);
        items.push_back(item);
    }
    list_->addTopLevelItems(items);
}

// Fills only what is seen. lastWriteTime counts nanoseconds since the epoch: 1,500,000,000 divided
// by 1,000,000 gives the 1500 milliseconds Qt expects.
void ChooserDialog::FillEntryDisplay(QTreeWidgetItem& item, const ChooserEntry& entry) const {
    item.setText(0, ToQt(entry.name));
    item.setText(1, ToQt(entry.typeName));
    item.setText(2, ToQt(FormatSizeKb(entry)));
    item.setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // Shown in local time, as every other file list on the desktop shows it.
    const QDateTime written = QDateTime::fromMSecsSinceEpoch(entry.lastWriteTime / 1'000'000);
    const QLocale locale = QLocale::system();
    item.setText(3, locale.toString(written.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                        locale.toString(written.time(), QLocale::ShortFormat));
}

// Each item shows the folder as text and carries its bytes as data, so that FolderFromCombo gets
// back the exact path even where the text has replacement characters.
void ChooserDialog::FillFolderCombo() {
    folderCombo_->clear();
    const auto entries = FolderComboEntries(Session().currentFolder);
    for (const auto& entry : entries)
        folderCombo_->addItem(ToQt(entry), QByteArray::fromStdString(entry));
    // The last entry is the one shown as current; with no entries the index is -1, which selects
    // nothing.
    folderCombo_->setCurrentIndex(static_cast<int>(entries.size()) - 1);
}

std::optional<std::string> ChooserDialog::FolderFromCombo() const {
    std::vector<std::string> entries;
    for (int i = 0; i < folderCombo_->count(); ++i)
        entries.push_back(folderCombo_->itemData(i).toByteArray().toStdString());
    return FolderFromComboEntries(entries, folderCombo_->currentIndex());
}

// The code's size is the column plus one and its sign the direction: 1 is Name ascending, -3 is
// column 3 - 1 = 2, Size, descending. Counting from one gives the first column a sign as well.
void ChooserDialog::SortListing(int sortCode) {
    // Noted before the rows are taken out, since removing them loses both the current row and the
    // selection. The items themselves live on and go back into the list.
    QTreeWidgetItem* current = list_->currentItem();
    const auto selected = list_->selectedItems();
    QList<QTreeWidgetItem*> items;
    while (list_->topLevelItemCount() > 0) items.push_back(list_->takeTopLevelItem(0));
    const auto slotOf = [](const QTreeWidgetItem* item) {
        return static_cast<std::size_t>(item->data(0, kSlotRole).toULongLong());
    };
    // Stable, so rows that compare equal keep the order they had before.
    std::stable_sort(
        items.begin(), items.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
            return CompareEntries(entries_[slotOf(a)], entries_[slotOf(b)], sortCode) < 0;
        });
    list_->addTopLevelItems(items);
    // Restoring the selection must not run ShowSelection, which would put the selected file's name
    // over what the user has typed.
    const QSignalBlocker quiet(list_);
    // NoUpdate moves only the keyboard position; the selection is restored separately below.
    if (current) list_->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (auto* item : selected) item->setSelected(true);
    const int column = (sortCode < 0 ? -sortCode : sortCode) - 1;
    list_->header()->setSortIndicator(column,
                                      sortCode < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Takes the name from entries_ rather than from the cell, whose text may have lost bytes.
std::optional<std::string> ChooserDialog::SelectedName() const {
    const auto selected = list_->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    const auto slot = static_cast<std::size_t>(selected.front()->data(0, kSlotRole).toULongLong());
    return entries_[slot].name;
}

void ChooserDialog::ShowSelection() {
    const auto name = SelectedName();
    // A selected folder leaves the name box alone. For a file both the bytes and the shown text
    // are kept, so Confirm can tell whether the user has edited the name since.
    if (name && !IsFolder(Session().currentFolder, *name)) {
        shownName_ = *name;
        shownText_ = ToQt(*name);
        nameEdit_->setText(shownText_);
    }
}

void ChooserDialog::OpenSelection() {
    if (!SelectedName()) return;
    // A copy, because Confirm changes the session's string in place.
    const std::string before = Session().currentFolder;
    Confirm();
    // An accepted dialog is already hidden; the mark is needed only when it stays open with
    // another folder's rows under the pointer.
    if (isVisible() && Session().currentFolder != before) viewChangedBy_ = lastRelease_;
}

// Tries in turn the selected folder, a typed absolute path, a folder of that name in the current
// one, and last a file in it. A folder is entered and the dialog stays open; a file ends it.
void ChooserDialog::Confirm() {
    std::string& folder = Session().currentFolder;
    if (const auto name = SelectedName(); name && EnterFolder(folder, *name)) {
        Refresh();
        return;
    }
    const QString typed = nameEdit_->text();
    // While the box still shows what ShowSelection put there, the file's own bytes are used; after
    // an edit the text is encoded as typed.
    const std::string name = !shownName_.empty() && typed == shownText_
                                 ? shownName_
                                 : QFile::encodeName(typed).toStdString();
    if (name.empty()) return;
    // A path typed whole is taken as it is, not as a name inside this folder.
    if (name.front() == '/') {
        // Counted in UTF-16 units, not bytes: "/é" has three bytes in UTF-8 but two units.
        if (Utf16Length(name) > kMaxPathUnits) return TellTooLong(name);
        if (QFileInfo(QFile::decodeName(QByteArray::fromStdString(name))).isDir()) {
            // "/home/" becomes "/home"; a lone "/" is kept here and becomes "" in RefreshListing.
            folder = name.size() > 1 && name.back() == '/' ? name.substr(0, name.size() - 1) : name;
            nameEdit_->clear();
            Refresh();
            return;
        }
        // Whether the file exists is not checked, so the caller may get the path of a file that is
        // not there.
        chosenPath = name;
        accept();
        return;
    }
    if (EnterFolder(folder, name)) {
        // The text named the folder just entered; left in place, it would be looked up again
        // inside that folder at the next OK.
        nameEdit_->clear();
        Refresh();
        return;
    }
    // A name too long for the folder is refused rather than cut into another path.
    const auto path = JoinChooserPath(folder, name);
    if (!path) return TellTooLong(folder + "/" + name);
    chosenPath = *path;
    accept();
}

// Leaves the dialog open and the typed text in place, with the focus back in the name box for
// correcting it.
void ChooserDialog::TellTooLong(const std::string& path) {
    ShowMessage(this,
                QCoreApplication::translate("Chooser", "경로가 너무 깁니다:\n%1")
                    .arg(QFile::decodeName(QByteArray::fromStdString(path))),
                windowTitle());
    nameEdit_->setFocus();
}

void ChooserDialog::GoUp() {
    Session().currentFolder = GoUpOneFolder(Session().currentFolder);
    Refresh();
}

}  // namespace

int ChooseFile(QWidget* owner, FileChooserRecord& record) {
    // Has to precede the dialog, whose constructor already lists this folder. Without a start
    // folder the chooser opens where it was last left.
    if (record.startFolder) Session().currentFolder = *record.startFolder;
    ChooserDialog dialog(owner, record.pattern);
    // A full-screen dialog on the handheld: here it lies over the main screen.
    CoverParentWindow(&dialog, owner);
    // On cancel the record's chosenPath keeps its former value; only a result of 1 means it was
    // set.
    if (dialog.exec() != QDialog::Accepted) return 0;
    record.chosenPath = dialog.chosenPath;
    return 1;
}

}  // namespace fillora
