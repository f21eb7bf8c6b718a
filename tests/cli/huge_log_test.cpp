// SPDX-License-Identifier: GPL-3.0-or-later
// A log too big for the memory fillora-cli may have ("ulimit -v"): show and
// export say so and fail, writing nothing, instead of aborting; the summary,
// which keeps no rows, is shown all the same, and records, which keeps
// neither its records nor its text, prints every record.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/address_space.h"
#include "support/private_registry.h"
#include "support/run_cli.h"

namespace fillora {
namespace {

namespace fs = std::filesystem;

TEST(HugeLog, showAndExportReportNotEnoughMemoryAndWriteNothing) {
    if (!test::kAddressSpaceLimitWorks) GTEST_SKIP() << "no address-space limit in this build";
    test::PrivateRegistry registry;
    test::TempDir dir;
    // 200 million records of zeros, 4.8 GB that take no room on the disk: far
    // more rows than 320 MB of address space holds, however lean a row is.
    const std::string log = dir.file("Huge.flra");
    ASSERT_TRUE(test::WriteSparseLog(log, 200'000'000));

    const test::CliLimits limits{.addressSpace = rlim_t{320} << 20};
    for (const std::vector<std::string>& args : {std::vector<std::string>{"show", log, "--json"},
                                                 std::vector<std::string>{"export", log}}) {
        SCOPED_TRACE(args[0]);
        const test::CliRun run = test::RunCli(args, limits);
        EXPECT_EQ(run.termSignal, 0) << "ended by signal " << run.termSignal;
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("not enough memory for the log"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"Huge.flra"});
        EXPECT_FALSE(fs::exists(registry.file()));
    }
}

TEST(HugeLog, recordsPrintsALogWhoseTextIsFarBiggerThanItsMemory) {
    if (!test::kAddressSpaceLimitWorks) GTEST_SKIP() << "no address-space limit in this build";
    test::PrivateRegistry registry;
    test::TempDir dir;
    // 1.5 million records of zeros: 45 MB of lines, the whole address space
    // allowed 40 MB.
    const std::string log = dir.file("Zeros.flra");
    ASSERT_TRUE(test::WriteSparseLog(log, 1'500'000));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"records", log},
          std::vector<std::string>{"records", log, "--csv"}}) {
        SCOPED_TRACE(args.back());
        const test::CliRun run = test::RunCli(args, {.addressSpace = rlim_t{40} << 20});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const bool csv = args.back() == "--csv";
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1'500'000 + (csv ? 1 : 0));
        const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
        EXPECT_EQ(last, csv ? "0000-00-00,0,km,0,L,0,0,,,,,,,\n"
                            : "1499999\t0000-00-00\tkm\tL\tpartial\t0\t0\n");
    }
}

TEST(HugeLog, theSummaryOfALogTooBigForItsRowsIsShownInLittleMemory) {
    if (!test::kAddressSpaceLimitWorks) GTEST_SKIP() << "no address-space limit in this build";
    test::PrivateRegistry registry;
    test::TempDir dir;
    // 20 million records of zeros: their rows alone would take 960 MB.
    const std::string log = dir.file("Huge.flra");
    ASSERT_TRUE(test::WriteSparseLog(log, 20'000'000));

    const test::CliRun run =
        test::RunCli({"show", log, "--summary"}, {.addressSpace = rlim_t{768} << 20});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "1025  Huge");
    EXPECT_NE(run.out.find("\nhistory  0\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace fillora
