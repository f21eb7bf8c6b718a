// SPDX-License-Identifier: GPL-3.0-or-later
//
// Why a change or a read of the log did not take effect, in the words the
// program's windows use. The command line has English words of its own (cli/status_words.h).
#pragma once

#include <QString>

#include "logdata/log_status.h"

namespace fillora {

// One or two short Korean sentences naming the failure, with the system's own
// text after them where it tells more than the sentence does (which kind of
// access failed, what the disk answered to a read or write).
QString LogFailureText(const LogStatus& status);

}  // namespace fillora
