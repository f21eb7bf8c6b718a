#include <cstdio>
#include <iostream>
#include <new>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "platform/write_limits.h"

int main(int argc, char** argv) {
    fillora::IgnoreFileSizeLimitSignal();
    using namespace fillora::cli;
    CLI::App app{
        "fillora-cli: read and change Fillora fuel logs and settings from the command line"};
    app.require_subcommand(1);
    CliContext ctx;
    RegisterLogCommands(app, ctx);
    RegisterSettingsCommands(app, ctx);
    RegisterShowCommand(app, ctx);
    RegisterExportCommand(app, ctx);
    RegisterAssociateCommand(app, ctx);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const std::bad_alloc&) {
        // The commands meet a log too big for memory themselves; this is the
        // last word for anything else, so the run fails with a reason instead
        // of an abort.
        std::cerr << "fillora-cli: not enough memory\n";
        return 1;
    }
    // A listing cut short by a full disk or a closed pipe must not pass for a
    // whole one in a script: output that did not get out fails the run.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "fillora-cli: cannot write the output\n";
        return 1;
    }
    return ctx.exitCode;
}
