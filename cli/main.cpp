#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "commands.h"

int main(int argc, char** argv) {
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
    RegisterImportCommand(app, ctx);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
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
