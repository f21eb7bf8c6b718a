// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every message the program shows while the recorder lives, answered with
// `answer` (OK unless a test says otherwise) instead of a box.
#pragma once

#include <vector>

#include "shell/message_box.h"

namespace fillora::test {

class MessageRecorder {
public:
    MessageRecorder() {
        SetMessageHook([this](const MessageRequest& request) {
            seen.push_back(request);
            return answer;
        });
    }
    ~MessageRecorder() { SetMessageHook({}); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<MessageRequest> seen;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

}  // namespace fillora::test
