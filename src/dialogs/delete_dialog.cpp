// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/delete_dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "logdata/log_store.h"
#include "logdata/stored_record_check.h"
#include "platform/locale_date.h"
#include "shell/control_id.h"
#include "shell/dialog_layout.h"
#include "shell/elided_text.h"
#include "shell/record_messages.h"

namespace fillora {

namespace {

// The confirmation itself: the record's date, odometer and fuel as stored.
bool Confirm(const DeleteDialogRequest& request, const FillUpRecord& record) {
    QDialog dialog(request.parent);
    dialog.setWindowTitle(QStringLiteral("Remove Item"));

    auto* grid = new QGridLayout;
    const char* labels[] = {QT_TRANSLATE_NOOP("DeleteDialog", "날짜 :"),
                            QT_TRANSLATE_NOOP("DeleteDialog", "총 주행거리 :"),
                            QT_TRANSLATE_NOOP("DeleteDialog", "주유량 :")};
    const QString values[] = {
        QString::fromStdString(FormatLocaleShortDate(record.year, record.month, record.day)),
        QString::asprintf("%.01f", record.odometer), QString::asprintf("%.02f", record.fuelAmount)};
    for (int row = 0; row < 3; ++row) {
        auto* label = new QLabel(QCoreApplication::translate("DeleteDialog", labels[row]), &dialog);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(Numbered(new ElidedLabel(values[row], &dialog), 1062 + row), row, 1);
    }

    const OkCancelRow buttons = MakeOkCancelRow(&dialog);
    // Enter must never remove a record: "취소" is the default and has the
    // focus, and OK does not take Enter even when it is focused.
    buttons.ok->setAutoDefault(false);
    buttons.cancel->setDefault(true);
    QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(Numbered(new QLabel(QStringLiteral("This item is remove."), &dialog), 1061));
    layout->addLayout(grid);
    layout->addLayout(buttons.row);
    // As small as its contents allow, and never wider than the screen: a
    // figure of many digits is cut short instead.
    dialog.setFixedSize(dialog.sizeHint().boundedTo(RoomOnScreen(request.parent)));
    buttons.cancel->setFocus();
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

RecordDialogResult ConfirmDeleteFillUp(const DeleteDialogRequest& request, FillUpRecord* shown) {
    if (request.index < 0) return RecordDialogResult::Cancelled;
    FillUpRecord seen{};
    LogStatus status;
    // The record to confirm must be the one the list showed; a log rewritten
    // since is shown again rather than a stranger offered for removal.
    if (!ReadRecord(request.logPath, request.index, seen, &status)) {
        TellRecordNotCurrent(request.parent, request.title, RecordAction::Delete, status);
        return RecordDialogResult::Refused;
    }
    if (!Confirm(request, seen)) return RecordDialogResult::Cancelled;
    if (!IsRecordUnchanged(request.logPath, request.index, seen, &status)) {
        TellRecordNotCurrent(request.parent, request.title, RecordAction::Delete, status);
        return RecordDialogResult::Refused;
    }
    if (shown) *shown = seen;
    return RecordDialogResult::Accepted;
}

}  // namespace fillora
