// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/dialog_layout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "shell/control_id.h"

namespace fillora {

OkCancelRow MakeOkCancelRow(QDialog* dialog) {
    OkCancelRow out;
    out.ok = new QPushButton(QStringLiteral("확인"), dialog);
    out.cancel = new QPushButton(QStringLiteral("취소"), dialog);
    SetControlId(out.ok, 1);
    SetControlId(out.cancel, 2);
    QObject::connect(out.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    out.row = new QHBoxLayout;
    out.row->addStretch();
    out.row->addWidget(out.ok);
    out.row->addWidget(out.cancel);
    return out;
}

void CoverParentWindow(QDialog* dialog, QWidget* parent) {
    if (parent) dialog->setGeometry(parent->window()->geometry());
}

}  // namespace fillora
