#include <CLI/CLI.hpp>

#include "commands.h"

int main(int argc, char** argv) {
    using namespace fillora::cli;
    CLI::App app{"fillora-cli: read and change Fillora fuel logs and settings from the command line"};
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
    }
    return ctx.exitCode;
}
