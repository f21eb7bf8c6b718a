// SPDX-License-Identifier: GPL-3.0-or-later
//
// The real program on a real X display (run under xvfb-run): its window
// appears named after its log, a second copy hands over to it (and its log)
// and ends with 0, a file handed over that is no log is told and leaves the
// shown log in place, and closing the window ends the program with 0 and the
// column widths saved.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>

#include "appsettings/app_settings.h"
#include "appsettings/settings_store.h"
#include "support/temp_dir.h"

// Last: Xlib defines macros (Status, Bool) that Qt's headers must not see.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fillora {
namespace {

using namespace std::chrono_literals;

// The X display of the test, and the program's top-level window on it.
class TestDisplay {
public:
    TestDisplay() : display_(XOpenDisplay(nullptr)) {
        // A window can go (the progress dialog, a second copy's) between listing
        // the windows and asking about one; Xlib's default handler would end the
        // test on that BadWindow. The calls report the failure, and are skipped.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    }
    ~TestDisplay() {
        if (display_) XCloseDisplay(display_);
    }
    bool Open() const { return display_ != nullptr; }

    // The largest viewable top-level window titled `title`, if any.
    std::optional<Window> FindWindow(const std::string& title) const {
        Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::optional<Window> best;
        long bestArea = 0;
        if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return best;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display_, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            if (Title(children[i]) != title) continue;
            const long area = long{attributes.width} * attributes.height;
            if (area > bestArea) best = children[i], bestArea = area;
        }
        if (children) XFree(children);
        return best;
    }

    // What the window manager sends when the user closes a window.
    void Close(Window window) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

private:
    std::string Title(Window window) const {
        XTextProperty property{};
        std::string title;
        // The title as UTF-8, as desktops read it; the old property otherwise.
        const Atom utf8Name = XInternAtom(display_, "_NET_WM_NAME", False);
        if (XGetTextProperty(display_, window, &property, utf8Name) && property.value) {
            title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
            XFree(property.value);
            return title;
        }
        if (XGetWMName(display_, window, &property) && property.value) {
            title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
            XFree(property.value);
        }
        return title;
    }

    ::Display* display_;
};

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

TEST(EndToEnd, windowAppearsASecondCopyHandsOverAndClosingSavesTheWidths) {
    TestDisplay display;
    ASSERT_TRUE(display.Open()) << "no X display: run this test under xvfb-run";
    test::TempDir dir;
    for (const char* sub : {"runtime", "config", "home", "data"})
        std::filesystem::create_directories(dir.path() / sub);
    std::filesystem::permissions(dir.path() / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    const std::string registry = dir.file("config/registry.reg");
    const std::string log = dir.file("home/Demo.flra");
    std::filesystem::copy_file(std::string(FILLORA_SOURCE_DIR) + "/examples/Demo.flra", log);

    // Settings to start from: the odometer column far too narrow (auto-sizing
    // widens it), the economy column hidden.
    setenv("FILLORA_REGISTRY", registry.c_str(), 1);
    AppSettings seeded;
    seeded.dataPath = log;
    seeded.odometerColumnWidth = 33;
    seeded.economyColumnWidth = 0;
    seeded.autoSizeColumns = 1;
    ASSERT_TRUE(SaveSettings(seeded));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("FILLORA_REGISTRY", QString::fromStdString(registry));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir.file("runtime")));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.file("config")));
    env.insert("XDG_DATA_HOME", QString::fromStdString(dir.file("data")));
    env.insert("HOME", QString::fromStdString(dir.file("home")));
    auto start = [&](QProcess& process, const QStringList& arguments = {}) {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setWorkingDirectory(QString::fromStdString(dir.file("home")));
        process.start(FILLORA_APP_PATH, arguments);
        return process.waitForStarted(30000);
    };

    // The window names the vehicle of the log it shows.
    QProcess first;
    ASSERT_TRUE(start(first));
    std::optional<Window> window;
    ASSERT_TRUE(WaitFor(
        [&] { return (window = display.FindWindow("Demo \u2014 Fillora")).has_value(); }, 60s))
        << "the window never appeared";

    // A second copy without a log only brings the first to the front.
    QProcess second;
    ASSERT_TRUE(start(second));
    ASSERT_TRUE(second.waitForFinished(30000)) << "the second copy did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(display.FindWindow("Demo \u2014 Fillora").has_value());

    // One started with a log, named relative to its own folder, hands it to
    // the running window, which shows it.
    const std::string other = dir.file("home/Other Car.flra");
    std::filesystem::copy_file(log, other);
    QProcess third;
    ASSERT_TRUE(start(third, {"Other Car.flra"}));
    ASSERT_TRUE(third.waitForFinished(30000)) << "the third copy did not end";
    EXPECT_EQ(third.exitCode(), 0);
    ASSERT_TRUE(WaitFor(
        [&] { return (window = display.FindWindow("Other Car \u2014 Fillora")).has_value(); }, 30s))
        << "the handed-over log was not shown";
    EXPECT_EQ(first.state(), QProcess::Running);

    // A file that is no log, handed over the same way: the running window says
    // why in a box of its own and goes on showing the log it showed.
    {
        std::FILE* notes = std::fopen(dir.file("home/notes.txt").c_str(), "w");
        ASSERT_NE(notes, nullptr);
        std::fputs("not a log\n", notes);
        std::fclose(notes);
    }
    QProcess fourth;
    ASSERT_TRUE(start(fourth, {"notes.txt"}));
    ASSERT_TRUE(fourth.waitForFinished(30000)) << "the fourth copy did not end";
    std::optional<Window> box;
    ASSERT_TRUE(WaitFor([&] { return (box = display.FindWindow("Fillora")).has_value(); }, 30s))
        << "no message said why the file was refused";
    EXPECT_TRUE(display.FindWindow("Other Car \u2014 Fillora").has_value())
        << "the shown log was let go";
    display.Close(*box);
    EXPECT_TRUE(WaitFor([&] { return !display.FindWindow("Fillora").has_value(); }, 30s));

    window = display.FindWindow("Other Car \u2014 Fillora");
    ASSERT_TRUE(window.has_value());
    display.Close(*window);
    ASSERT_TRUE(first.waitForFinished(30000)) << "closing the window did not end the program";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);

    AppSettings stored;
    LoadSettings(stored);
    EXPECT_EQ(stored.dataPath, other);
    EXPECT_GT(stored.odometerColumnWidth, 33) << "the fitted width was not saved";
    EXPECT_EQ(stored.economyColumnWidth, 0);
}

}  // namespace
}  // namespace fillora
