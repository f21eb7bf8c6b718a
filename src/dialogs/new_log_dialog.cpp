// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/new_log_dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "appsettings/app_settings.h"
#include "appsettings/settings_store.h"
#include "logdata/new_log_file.h"
#include "platform/user_folders.h"
#include "shell/control_id.h"
#include "shell/control_routines.h"
#include "shell/dialog_layout.h"
#include "shell/message_box.h"

namespace fillora {

namespace {

constexpr int kNameId = 1021;

// Collects the name and leaves the work to OnOk, which the OK button runs. The dialog keeps
// references to the caller's two settings objects, so both must outlive it. The child widgets
// belong to the dialog through Qt's parent link and are deleted with it.
class NewLogDialog : public QDialog {
public:
    NewLogDialog(QWidget* parent, AppSettings& settings, AppSettings& stored)
        : QDialog(parent), settings_(settings), stored_(stored) {
        setWindowTitle(QStringLiteral("new car"));
        auto* prompt = new QLabel(QCoreApplication::translate(
                                      "NewLogDialog", "사용하고자 하는 자동차의 이름을 입력하세요"),
                                  this);
        prompt->setWordWrap(true);
        name_ = new QLineEdit(this);
        SetControlId(name_, kNameId);
        // The limit counts UTF-16 units of the name alone. The folder is joined on later, so a
        // name that fits here can still give too long a path, which OnOk learns from target.error.
        name_->setMaxLength(static_cast<int>(kMaxPathUnits));
        prompt->setBuddy(name_);

        const OkCancelRow buttons = MakeOkCancelRow(this);
        buttons.ok->setDefault(true);
        connect(buttons.ok, &QPushButton::clicked, this, [this] { OnOk(); });

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(prompt);
        layout->addWidget(name_);
        layout->addStretch();
        layout->addLayout(buttons.row);
        CoverParentWindow(this, parent);
        name_->setFocus();
    }

private:
    // Both error sources end in the same early return, before dataPath is touched, so after a
    // failed attempt the settings are as they were and the user can correct the name and press OK
    // again.
    void OnOk() {
        const std::string documents = DocumentsFolder();
        // The two are also equal when the current log already lies in the documents folder; mkpath
        // then finds the folder there and changes nothing.
        const std::string folder = ChooseNewLogFolder(settings_.dataPath, documents);
        // A fresh account may have no documents folder yet.
        if (folder == documents)
            QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(folder)));
        // A name typed decomposed ("Cafe" + U+0301) names the same log as composed.
        const QString name = name_->text().normalized(QString::NormalizationForm_C);
        const NewLogPath target = MakeNewLogPath(folder, QFile::encodeName(name).toStdString());
        std::string setAside;
        // A path error short-circuits the expression, so CreateEmptyLog runs only on a path that
        // MakeNewLogPath accepted.
        const int error = target.error != 0 ? target.error : CreateEmptyLog(target.path, &setAside);
        if (error != 0) {
            ShowSystemError(this, error);
            name_->setFocus();
            return;
        }
        // The prices a deleted log of this name left are not the new car's.
        if (!setAside.empty())
            ShowMessage(this,
                        QCoreApplication::translate(
                            "NewLogDialog",
                            "같은 이름의 예전 기록 파일이 남긴 가격, 연료, 주유소, 메모는 새 "
                            "기록 파일에 쓰지 않고 다음 파일로 옮겨 두었습니다:\n%1")
                            .arg(QFile::decodeName(QByteArray::fromStdString(setAside))),
                        windowTitle(), QMessageBox::Information);
        // Must come before SaveChangedSettings, which could not otherwise see the new path as a
        // difference from stored_.
        settings_.dataPath = target.path;
        // The new log is current either way; the reload that follows saves
        // the settings again once the log is read.
        SaveChangedSettings(settings_, stored_);
        accept();
    }

    AppSettings& settings_;
    AppSettings& stored_;
    QLineEdit* name_ = nullptr;
};

}  // namespace

// exec blocks until the dialog closes; cancelling gives false with dataPath unchanged.
bool RunNewLogDialog(QWidget* parent, AppSettings& settings, AppSettings& stored) {
    NewLogDialog dialog(parent, settings, stored);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace fillora
